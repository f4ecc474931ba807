/*
 * Looks an account up by name, carries out one action on it and reports to the given stream,
 * returning 0 when done and 1 when neither form of the name is found.
 */
#include "server/AccountCommand.h"

#include "server/InputRules.h"

namespace server {

int runAccountCommand(Store& store, const std::string_view name, const AccountAction action, std::ostream& out) {
    std::optional<StoredAccount> account = store.findAccount(nameKey(name));
    if (!account) account = store.findAccount(uncomposedNameKey(name));  // registered before names were composed
    if (!account) {
        out << "no account is named '" << name << "'\n";
        return 1;
    }
    switch (action) {
    case AccountAction::endSessions:
        out << "ended " << store.endSessions(account->id) << " session(s) of " << account->uid << "\n";
        break;
    case AccountAction::ban:
        // The message below counts on banAccount to end the sessions too; nothing here does so
        // separately.
        store.banAccount(account->id);
        out << "banned " << account->uid << " and ended its sessions\n";
        break;
    case AccountAction::remove:
        store.deleteAccount(account->id);
        out << "deleted " << account->uid << " with its sessions and quest totals\n";
        break;
    }
    return 0;
}

}  // namespace server
