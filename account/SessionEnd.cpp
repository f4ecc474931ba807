/*
 * Signs out before the settings dialog is redrawn, so that display() reads the account state after
 * the change, and shows the notice last.
 */
#include "account/SessionEnd.h"

#include "account/UISetting.h"
#include "core/Singleton.h"
#include "game/GameMng.h"
#include "ui/screens/UINotify.h"

namespace {
constexpr const char* kSessionEnded = "Phiên đăng nhập đã hết hạn hoặc không hợp lệ, hãy đăng nhập lại !";
}  // namespace

void endSession(const std::string& message) {
    GameMng* const manager = Singleton<GameMng>::Ins();
    // Nothing stored means nothing to end: no notice appears either.
    if (!manager || !manager->getSignToken()) return;
    manager->signOut();
    if (UISetting* const setting = UISetting::Instance(); setting && setting->gameObject().activeInHierarchy())
        setting->display();
    UINotify::show();
    if (UINotify* const notice = UINotify::Instance()) notice->display(message.empty() ? kSessionEnded : message);
}
