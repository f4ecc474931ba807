#include "game/Wallet.h"

std::int32_t Wallet::count(Count which) const { return record_ ? (*record_).*field(which) : 0; }

void Wallet::add(Count which, std::int64_t amount) {
    if (!record_) return;
    std::int32_t& held = (*record_).*field(which);
    held = sum(held, amount);
}

bool Wallet::canPay(Currency currency, std::int64_t price) const {
    return record_ && price >= 0 && count(countOf(currency)) >= price;
}

void Wallet::clamp(GameData& data) {
    for (const Count which : {Count::coin, Count::gem, Count::point, Count::meter}) {
        std::int32_t& held = data.*field(which);
        held = sum(held, 0);
    }
}
