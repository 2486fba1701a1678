/*
 * Measures the report once, in the constructor, and fixes the component's size from it; that size
 * then drives resized(), which gives the button its row and the text the rest. Keys arrive by two
 * routes, from the focused component inside the dialog and from a key listener on the top-level
 * window, and both end in the same keyPressed(). The listener follows the component whenever its
 * parents change and is taken off in the destructor.
 */
#include "ui/ReportComponent.h"

namespace omro
{

ReportComponent::ReportComponent (const juce::String& text, juce::Point<int> room)
{
    // A fixed-width font, so that the values of the report's padded labels line up.
    const juce::Font font (juce::Font::getDefaultMonospacedFontName(), 14.0f, juce::Font::plain);

    report.setMultiLine (true, false);
    report.setReadOnly (true);
    report.setCaretVisible (false);
    report.setScrollbarsShown (true);
    report.setFont (font);
    // Trailing blank lines are dropped, as they would otherwise add to the height measured below.
    const auto plain = text.replace ("\r\n", "\n").trimEnd();
    report.setText (plain, false);
    addAndMakeVisible (report);

    okButton.addListener (this);
    addAndMakeVisible (okButton);
    setWantsKeyboardFocus (true);

    const auto lines = juce::StringArray::fromLines (plain);
    float widest = 0.0f;

    for (auto& line : lines)
        widest = juce::jmax (widest, font.getStringWidthFloat (line));

    // The text box's own border and indents, and room for a scroll bar.
    const auto scrollBar = getLookAndFeel().getDefaultScrollbarWidth();
    const auto textWidth = (int) std::ceil (widest) + 2 * 6 + scrollBar;
    const auto textHeight = (int) std::ceil ((float) lines.size() * font.getHeight()) + 2 * 6;

    const auto width = juce::jmin (textWidth + 2 * margin, room.x);
    const auto height = juce::jmin (textHeight + buttonHeight + 3 * margin, room.y);
    // The minimum is applied after the room limit and so wins over it: at least 100 wide (80 + 2 *
    // 10), and tall enough for the button, the margins and three lines of text.
    setSize (juce::jmax (width, buttonWidth + 2 * margin), juce::jmax (height, buttonHeight + 3 * margin + 3 * (int) font.getHeight()));
}

ReportComponent::~ReportComponent()
{
    // The safe pointer turns null if the window was deleted first, so a dead window is never
    // touched.
    if (window != nullptr)
        window->removeKeyListener (this);
}

void ReportComponent::parentHierarchyChanged()
{
    // The window manager gives the focus to the dialog's window, not to a component inside it.
    auto* top = getTopLevelComponent();

    if (top == window.getComponent())
        return;

    if (window != nullptr)
        window->removeKeyListener (this);

    // Without a parent the component is its own top level; it must not listen to itself, as it
    // receives its own keys already.
    window = top != this ? top : nullptr;

    if (window != nullptr)
        window->addKeyListener (this);
}

void ReportComponent::resized()
{
    auto area = getLocalBounds().reduced (margin);
    auto buttonRow = area.removeFromBottom (buttonHeight);
    area.removeFromBottom (margin);
    report.setBounds (area);
    okButton.setBounds (buttonRow.withSizeKeepingCentre (buttonWidth, buttonHeight));
}

bool ReportComponent::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::returnKey)
    {
        buttonClicked (&okButton);
        return true;
    }

    if (key == juce::KeyPress::upKey)        return report.scrollUp();
    if (key == juce::KeyPress::downKey)      return report.scrollDown();
    if (key == juce::KeyPress::pageUpKey)    return report.pageUp (false);
    if (key == juce::KeyPress::pageDownKey)  return report.pageDown (false);
    if (key == juce::KeyPress::homeKey)      return report.moveCaretToTop (false);
    if (key == juce::KeyPress::endKey)       return report.moveCaretToEnd (false);

    return false;
}

void ReportComponent::buttonClicked (juce::Button*)
{
    // Outside a dialog window there is nothing to close, and the click has no effect.
    if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
        dialog->exitModalState (1);
}

} // namespace omro
