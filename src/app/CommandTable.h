// A screen's behaviour as a table: named commands that a control's events run
// by the control's name ("activated" and "selection changed"), and keys that
// run the same commands, so that a key and a menu item that do the same thing
// take one code path.
#pragma once

#include <functional>
#include <map>
#include <string>

class UIControl;

class CommandTable {
public:
    using Action = std::function<void()>;

    // A command run when a control of that name is activated (or by name).
    void bind(const std::string& name, Action action);
    // A command run when the selection of the list of that name changes.
    void bindSelection(const std::string& name, Action action);
    // A key that runs a bound command.
    void bindKey(int key, const std::string& command);

    // Runs a command by its name; false when none is bound.
    bool run(const std::string& name) const;
    // Runs what a control's event asks for (kEventActivated, kEventSelectionChanged)
    // by the control's name; false when no row answers it.
    bool dispatch(int code, const UIControl* sender) const;
    // Runs the command of a key; false when the key has none.
    bool runKey(int key) const;

    bool has(const std::string& name) const { return commands_.count(name) > 0; }
    bool empty() const { return commands_.empty(); }

private:
    std::map<std::string, Action> commands_;
    std::map<std::string, Action> selections_;
    std::map<int, std::string> keys_;
};
