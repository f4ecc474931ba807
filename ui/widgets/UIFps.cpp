/*
 * Copies the meter's last rate into a text on each update, falling back to "0" if the number
 * conversion fails.
 */
#include "ui/widgets/UIFps.h"

#include <array>
#include <charconv>

void UIFps::display() {
    engine::ui::Text* const text = txtFps.get();
    const FPS* const meter = fps.get();
    if (!text || !meter) return;
    text->setText(label(meter->GetFPS()));
}

std::string UIFps::label(float rate) {
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), rate);
    std::string digits = error == std::errc{} ? std::string(buffer.data(), end) : std::string("0");
    // Cuts without rounding: 59.96 shows as "59.9", while "144" stays whole.
    if (digits.size() > 3) digits.resize(4);
    return digits + " FPS";
}
