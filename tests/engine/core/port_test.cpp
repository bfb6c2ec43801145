// Ports: a face's calls reach the scene's implementation while it is there, and the face's null
// answers otherwise, with one report per run.

#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/port.h"

using namespace engine;

namespace {

struct CounterPort : PortFace {
    virtual int Count() const = 0;
    virtual void Add(int n) = 0;
    struct Null;
};
struct CounterPort::Null final : CounterPort {
    int Count() const override { return -1; }
    void Add(int) override {}
};

// The face after the Component base, so that the cross cast moves the pointer.
struct Counter : Behaviour, CounterPort {
    int count = 0;
    int Count() const override { return count; }
    void Add(int n) override { count += n; }
};

class PortTest : public CoreTest {
protected:
    std::vector<std::string> lines;
    void SetUp() override {
        CoreTest::SetUp();
        Log::SetSink([this](LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override {
        Log::SetSink(nullptr);
        CoreTest::TearDown();
    }
    int Reports() const {
        int n = 0;
        for (const std::string& line : lines) n += line.find("Missing port") != std::string::npos;
        return n;
    }
};

TEST_F(PortTest, CallsReachTheSceneImplementationWhileItLivesAndTheNullAnswersOtherwise) {
    EXPECT_EQ(Port<CounterPort>::Get().Count(), -1);
    Port<CounterPort>::Get().Add(3);  // nothing to add to
    EXPECT_FALSE(Port<CounterPort>::Provided());

    // Inactive objects implement the face too, as an inactive manager answers its lookup.
    GameObject* holder = GameObject::Create("counter");
    holder->SetActive(false);
    Counter* counter = holder->AddComponent<Counter>();
    Port<CounterPort>::Get().Add(2);
    EXPECT_EQ(counter->count, 2);
    EXPECT_EQ(&Port<CounterPort>::Get(), static_cast<CounterPort*>(counter));

    // Destroyed: gone at once, before the frame's end takes it out of the scene.
    Destroy(holder);
    EXPECT_EQ(Port<CounterPort>::Find(), nullptr);
    Frame();
    EXPECT_EQ(Port<CounterPort>::Get().Count(), -1);

    // A new implementation is found although the last lookup found none.
    Counter* next = GameObject::Create("next")->AddComponent<Counter>();
    next->count = 7;
    EXPECT_EQ(Port<CounterPort>::Get().Count(), 7);
    EXPECT_EQ(Reports(), 1) << "one report per run, not one per call";
}

}  // namespace
