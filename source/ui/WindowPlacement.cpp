#include "ui/WindowPlacement.h"
#include <cmath>
#include <optional>

namespace omro
{

namespace
{
    constexpr int gapToEditor = 8;
    // Below half its size the simulated surface's names can no longer be read.
    constexpr float scaleStep = 0.05f, smallestScale = 0.5f;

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

    // Beside the editor: right, left, below, above, lined up with its top or left edge kept on the screen.
    std::vector<juce::Rectangle<int>> besideEditor (juce::Rectangle<int> window, juce::Rectangle<int> editor,
                                                    juce::Rectangle<int> screen)
    {
        const auto y = keptInside (editor.getY(), window.getHeight(), screen.getY(), screen.getBottom());
        const auto x = keptInside (editor.getX(), window.getWidth(), screen.getX(), screen.getRight());

        return { window.withPosition (editor.getRight() + gapToEditor, y),
                 window.withPosition (editor.getX() - gapToEditor - window.getWidth(), y),
                 window.withPosition (x, editor.getBottom() + gapToEditor),
                 window.withPosition (x, editor.getY() - gapToEditor - window.getHeight()) };
    }

    // The places on the screen worth trying when there is no room beside the editor: those moved onto the
    // screen, the screen's corners, and just past the picture's middle on each side.
    std::vector<juce::Rectangle<int>> onScreen (juce::Rectangle<int> window, juce::Rectangle<int> editor,
                                                juce::Point<int> middle, juce::Rectangle<int> screen)
    {
        std::vector<juce::Rectangle<int>> places;

        for (const auto& r : besideEditor (window, editor, screen))
            places.push_back (keptOnScreen (r, screen));

        const auto right = screen.getRight() - window.getWidth(), bottom = screen.getBottom() - window.getHeight();

        for (const auto corner : { juce::Point<int> (right, screen.getY()), screen.getTopLeft(), juce::Point<int> (right, bottom),
                                   juce::Point<int> (screen.getX(), bottom) })
            places.push_back (keptOnScreen (window.withPosition (corner), screen));

        const auto y = keptInside (editor.getY(), window.getHeight(), screen.getY(), screen.getBottom());
        const auto x = keptInside (editor.getX(), window.getWidth(), screen.getX(), screen.getRight());

        for (const auto past : { juce::Point<int> (middle.x + 1, y), juce::Point<int> (middle.x - window.getWidth(), y),
                                 juce::Point<int> (x, middle.y + 1), juce::Point<int> (x, middle.y - window.getHeight()) })
            places.push_back (keptOnScreen (window.withPosition (past), screen));

        return places;
    }

    struct Candidate
    {
        WindowPlacement placement;
        juce::int64 covered = 0;
    };
}

juce::Rectangle<int> WindowPlacement::boundsFor (juce::Point<int> contentSize, juce::BorderSize<int> frame) const
{
    const juce::Rectangle<int> content ((int) std::floor ((float) contentSize.x * scale), (int) std::floor ((float) contentSize.y * scale));
    return frame.addedTo (content).withPosition (topLeft);
}

WindowPlacement placeBesideEditor (const std::vector<juce::Point<int>>& contentSizes, juce::BorderSize<int> frame,
                                   juce::Rectangle<int> editor, juce::Rectangle<int> picture, juce::Rectangle<int> screen)
{
    if (contentSizes.empty())
        return {};

    const auto middle = picture.getCentre();
    auto windowOf = [&] (int layout, float scale) { return WindowPlacement { layout, scale, {} }.boundsFor (contentSizes[(size_t) layout], frame); };

    for (const auto& r : besideEditor (windowOf (0, 1.0f), editor, screen))
        if (screen.contains (r))
            return { 0, 1.0f, r.getPosition() };

    // The preferred layout first, then at each scale every layout; whole on the screen, clear of the middle,
    // covering least of the picture.
    auto leastCovering = [&] (int firstLayout, int lastLayout, float scale) -> std::optional<Candidate>
    {
        std::optional<Candidate> best;

        for (int layout = firstLayout; layout <= lastLayout; ++layout)
            for (const auto& r : onScreen (windowOf (layout, scale), editor, middle, screen))
                if (screen.contains (r) && ! r.contains (middle))
                    if (const auto covered = areaOf (r.getIntersection (picture)); ! best || covered < best->covered)
                        best = Candidate { { layout, scale, r.getPosition() }, covered };

        return best;
    };

    const auto lastLayout = (int) contentSizes.size() - 1;

    if (const auto preferred = leastCovering (0, 0, 1.0f))
        return preferred->placement;

    for (int step = 0; 1.0f - (float) step * scaleStep >= smallestScale - 0.001f; ++step)
        if (const auto any = leastCovering (step == 0 ? 1 : 0, lastLayout, 1.0f - (float) step * scaleStep))
            return any->placement;

    // The screen is too small for that: the preferred layout at the smallest scale right of the middle or
    // below it, its top left kept on the screen, whichever leaves more of the window there.
    const auto window = windowOf (0, smallestScale);
    const auto y = keptInside (editor.getY(), window.getHeight(), screen.getY(), screen.getBottom());
    const auto x = keptInside (editor.getX(), window.getWidth(), screen.getX(), screen.getRight());
    const juce::Rectangle<int> pastMiddle[] {
        window.withPosition (juce::jmax (screen.getX(), middle.x + 1), y),
        window.withPosition (x, juce::jmax (screen.getY(), middle.y + 1)),
    };

    const auto& chosen = areaOf (pastMiddle[1].getIntersection (screen)) > areaOf (pastMiddle[0].getIntersection (screen))
                             ? pastMiddle[1] : pastMiddle[0];
    return { 0, smallestScale, chosen.getPosition() };
}

} // namespace omro
