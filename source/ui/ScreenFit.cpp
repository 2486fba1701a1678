/*
 * Works out a uniform scale and a centred position for a window inside a display's user area, then
 * applies the position. The scale must already be in effect on the window when place() runs,
 * because place() converts screen units to the window's own.
 */
#include "ui/ScreenFit.h"

namespace omro
{

ScreenFit ScreenFit::compute (juce::Point<int> windowSize, juce::BorderSize<int> frame, juce::Rectangle<int> userArea)
{
    ScreenFit fit;

    const auto room = frame.subtractedFrom (userArea);

    if (windowSize.x <= 0 || windowSize.y <= 0 || room.isEmpty())
        return fit;

    // A 1000 x 800 window in a room of 1200 x 600 gets min (1, 1.2, 0.75) = 0.75, so it takes 750
    // x 600 and starts 225 from the room's left edge.
    fit.scale = juce::jmin (1.0f, (float) room.getWidth() / (float) windowSize.x, (float) room.getHeight() / (float) windowSize.y);

    const auto width = (int) std::floor ((float) windowSize.x * fit.scale);
    const auto height = (int) std::floor ((float) windowSize.y * fit.scale);
    fit.screenTopLeft = { room.getX() + (room.getWidth() - width) / 2, room.getY() + (room.getHeight() - height) / 2 };
    return fit;
}

juce::Rectangle<int> ScreenFit::userAreaFor (const juce::Component& window)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = window.isOnDesktop() ? displays.getDisplayForRect (window.getScreenBounds()) : nullptr;

    if (display == nullptr)
        display = displays.getPrimaryDisplay();

    return display != nullptr ? display->userArea : juce::Rectangle<int>();
}

void ScreenFit::place (juce::Component& window, const ScreenFit& fit)
{
    // A desktop window's position is given in its own scaled units.
    window.setTopLeftPosition ((int) std::ceil ((float) fit.screenTopLeft.x / fit.scale),
                               (int) std::ceil ((float) fit.screenTopLeft.y / fit.scale));
}

} // namespace omro
