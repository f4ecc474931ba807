/*
 * Reads and changes the record's counts through one field lookup, with sum bounding whatever is
 * written.
 */
#include "game/Wallet.h"

std::int32_t Wallet::count(Count which) const { return record_ ? (*record_).*field(which) : 0; }

void Wallet::add(Count which, std::int64_t amount) {
    if (!record_) return;
    std::int32_t& held = (*record_).*field(which);
    held = sum(held, amount);
}

bool Wallet::canPay(Currency currency, std::int64_t price) const {
    // Without a record count gives 0, so a price of 0 would pass but for the record_ test.
    return record_ && price >= 0 && count(countOf(currency)) >= price;
}

std::vector<std::string> Wallet::clamp(GameData& data) {
    constexpr std::pair<Count, const char*> kCounts[] = {
        {Count::coin, "coin"}, {Count::gem, "gem"}, {Count::point, "point"}, {Count::meter, "meter"}};
    std::vector<std::string> replaced;
    for (const auto& [which, name] : kCounts) {
        std::int32_t& held = data.*field(which);
        // Adding 0 leaves just sum's clamp: -7 becomes 0, while 25 stays 25 and is not reported.
        const std::int32_t read = sum(held, 0);
        if (read != held) replaced.push_back(std::string(name) + " " + std::to_string(held) + " read as " + std::to_string(read));
        held = read;
    }
    return replaced;
}
