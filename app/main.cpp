#include "engine/core/log.h"

int main() {
    engine::Log::Info("farm: starting");
    return 0;
}
