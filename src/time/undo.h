#pragma once

#include <cstdint>
#include <string>
#include <vector>

class MACHINE;

// The machine one step back: kept just before a change the user may want to take back (a reset,
// a state or quick slot loaded, other images), and put back by Undo. Undo keeps the machine it
// replaces in turn, so that a second Undo takes the first back.
class UNDO_KEEPER {
  public:
    // what names the change for the menu: "Reset", "Load state" ...
    void keep(const MACHINE& machine, const std::string& what);
    bool available() const { return !kept.empty(); }
    // The menu's text: "Undo Reset", and once undone "Redo Reset" ("" when there is nothing).
    std::string label() const;
    // Puts the kept machine back. False with the reason when there is none or it no longer
    // loads (the machine then stays as it is); notes gets what a load tells (a tape that is gone).
    bool undo(MACHINE& machine, std::string* error, std::vector<std::string>* notes = nullptr);
    // The same into a machine made afresh for the kept one (with the images it had): `replaced`
    // is the state of the machine it replaces, which a second Undo goes back to.
    bool undo(MACHINE& machine, std::vector<uint8_t> replaced, std::string* error,
              std::vector<std::string>* notes = nullptr);
    void clear();

  private:
    std::vector<uint8_t> kept;
    std::string change;
    bool undone = false;
};
