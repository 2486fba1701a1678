#include "ui/WindowPlacement.h"
#include <vector>

namespace omro
{

namespace
{
    constexpr int gapToEditor = 8;

    // The start coordinate along one axis that keeps a length inside [low, high) where it fits, and its
    // start on the screen where it does not.
    int keptInside (int start, int length, int low, int high)
    {
        return juce::jmax (low, juce::jmin (start, high - length));
    }

    juce::Rectangle<int> keptOnScreen (juce::Rectangle<int> r, juce::Rectangle<int> screen)
    {
        return r.withPosition (keptInside (r.getX(), r.getWidth(), screen.getX(), screen.getRight()),
                               keptInside (r.getY(), r.getHeight(), screen.getY(), screen.getBottom()));
    }

    juce::int64 areaOf (juce::Rectangle<int> r)
    {
        return (juce::int64) r.getWidth() * r.getHeight();
    }
}

juce::Point<int> placeBesideEditor (juce::Point<int> windowSize, juce::Rectangle<int> editor, juce::Rectangle<int> picture,
                                    juce::Rectangle<int> screen)
{
    const juce::Rectangle<int> window (windowSize.x, windowSize.y);
    const auto y = keptInside (editor.getY(), window.getHeight(), screen.getY(), screen.getBottom());
    const auto x = keptInside (editor.getX(), window.getWidth(), screen.getX(), screen.getRight());

    const juce::Rectangle<int> beside[] {
        window.withPosition (editor.getRight() + gapToEditor, y),
        window.withPosition (editor.getX() - gapToEditor - window.getWidth(), y),
        window.withPosition (x, editor.getBottom() + gapToEditor),
        window.withPosition (x, editor.getY() - gapToEditor - window.getHeight()),
    };

    for (const auto& r : beside)
        if (screen.contains (r))
            return r.getPosition();

    // No room beside it: each of those moved onto the screen, and the screen's corners.
    std::vector<juce::Rectangle<int>> onScreen;

    for (const auto& r : beside)
        onScreen.push_back (keptOnScreen (r, screen));

    const auto right = screen.getRight() - window.getWidth(), bottom = screen.getBottom() - window.getHeight();

    for (const auto corner : { juce::Point<int> (right, screen.getY()), screen.getTopLeft(), juce::Point<int> (right, bottom),
                               juce::Point<int> (screen.getX(), bottom) })
        onScreen.push_back (keptOnScreen (window.withPosition (corner), screen));

    const auto middle = picture.getCentre();
    const juce::Rectangle<int>* best = nullptr;

    for (const auto& r : onScreen)
        if (! r.contains (middle)
             && (best == nullptr || areaOf (r.getIntersection (picture)) < areaOf (best->getIntersection (picture))))
            best = &r;

    if (best != nullptr)
        return best->getPosition();

    // The screen is too small for that: right of the middle or below it, its top left kept on the screen,
    // whichever leaves more of the window there.
    const juce::Rectangle<int> pastMiddle[] {
        window.withPosition (juce::jmax (screen.getX(), middle.x + 1), y),
        window.withPosition (x, juce::jmax (screen.getY(), middle.y + 1)),
    };

    return areaOf (pastMiddle[1].getIntersection (screen)) > areaOf (pastMiddle[0].getIntersection (screen))
               ? pastMiddle[1].getPosition() : pastMiddle[0].getPosition();
}

} // namespace omro
