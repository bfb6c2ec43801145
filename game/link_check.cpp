// The entry point of the layer link checks (game/CMakeLists.txt): each links one layer of the
// game whole, so that every symbol its objects use must come from it or the layers under it.
int main() {
    return 0;
}
