#pragma once
// ISpeedUpByLvlUp: implemented by the map objects whose timers a level-up may finish (crops,
// trees, animals); the map registry's level-up pass calls it on each (MapObjectsManager).

#include <cstddef>
#include <vector>

namespace farm {

class ISpeedUpByLvlUp {
public:
    ISpeedUpByLvlUp() { Enter(); }
    // A copy (an instantiated object's component) is one more live object.
    ISpeedUpByLvlUp(const ISpeedUpByLvlUp&) { Enter(); }
    ISpeedUpByLvlUp& operator=(const ISpeedUpByLvlUp&) { return *this; }
    virtual ~ISpeedUpByLvlUp() { Leave(); }

    // Finishes the running timer when the player's level now allows it; true when it did.
    virtual bool TrySpeedUpByLvlUp() = 0;

    // Every object of the process that implements the interface and is not destroyed yet (the
    // scene's, the templates', any other), in no particular order: the pass finds its targets
    // among them without walking every object of the farm. Game thread only.
    static const std::vector<ISpeedUpByLvlUp*>& Live() { return LiveList(); }

private:
    // Never destroyed, so that an object destroyed late in the process's exit still leaves it.
    static std::vector<ISpeedUpByLvlUp*>& LiveList() {
        static auto* live = new std::vector<ISpeedUpByLvlUp*>();
        return *live;
    }
    void Enter() {
        std::vector<ISpeedUpByLvlUp*>& live = LiveList();
        m_LiveIndex = live.size();
        live.push_back(this);
    }
    void Leave() {
        std::vector<ISpeedUpByLvlUp*>& live = LiveList();
        ISpeedUpByLvlUp* last = live.back();
        live[m_LiveIndex] = last;
        last->m_LiveIndex = m_LiveIndex;
        live.pop_back();
    }

    std::size_t m_LiveIndex = 0;  // this object's place in the live list
};

}  // namespace farm
