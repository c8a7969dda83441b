/*
 * Keeps three maps: control names to commands, list names to selection actions, and keys to
 * command names. run, dispatch and runKey look up a name or key and call its action, answering
 * false when nothing matches, so a key and a control event reach a command through run.
 */
#include "app/CommandTable.h"

#include "ui/UIControl.h"

// Binding a name twice replaces the earlier action.
void CommandTable::bind(const std::string& name, Action action) { commands_[name] = std::move(action); }

void CommandTable::bindSelection(const std::string& name, Action action) { selections_[name] = std::move(action); }

void CommandTable::bindKey(int key, const std::string& command) { keys_[key] = command; }

bool CommandTable::run(const std::string& name) const {
    auto it = commands_.find(name);
    if (it == commands_.end()) return false;
    // A copy: the command may rebind the table (a language change reloads the screens).
    const Action action = it->second;
    action();
    return true;
}

bool CommandTable::dispatch(int code, const UIControl* sender) const {
    if (!sender) return false;
    if (code == kEventActivated) return run(sender->name());
    if (code != kEventSelectionChanged) return false;
    auto it = selections_.find(sender->name());
    if (it == selections_.end()) return false;
    const Action action = it->second;
    action();
    return true;
}

bool CommandTable::runKey(int key) const {
    auto it = keys_.find(key);
    return it != keys_.end() && run(it->second);
}
