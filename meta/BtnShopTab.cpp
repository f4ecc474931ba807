/*
 * Turns a press on a shop tab into a change of dialog: the named one opens first, then its
 * counterpart is hidden if it has an instance, while the pet tab only raises a notice.
 */
#include "meta/BtnShopTab.h"

#include "meta/UIHat.h"
#include "meta/UIResShop.h"
#include "ui/screens/UINotify.h"

void BtnShopTab::OnEnable() {
    click.bind(btn.get(), [this] { onClick(); });
}

void BtnShopTab::onClick() const {
    if (tab == "player") {
        UIResShop::show();
        if (UIHat::Instance()) UIHat::hide();
    } else if (tab == "clothes") {
        UIHat::show();
        if (UIResShop::Instance()) UIResShop::hide();
    } else if (tab == "pet") {
        UINotify::onDevFeature();
    }
}
