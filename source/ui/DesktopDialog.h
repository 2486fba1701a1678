#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace vexlar
{

// A modal dialog window that goes on the desktop only once it has its final size and place.
//
// The framework's own dialog windows go on the desktop as they are made, at the smallest size a document
// window takes (128 x 128), and are sized to their content and placed afterwards. The X window is then
// configured several times before it is shown; under a window manager, which applies those requests in
// its own time, a configure notice read back while a later size is still pending makes the framework take
// the earlier size for the window's own. The content is laid out at that size, the window asks for it in
// turn, and the dialog stays small in the screen's corner with its content cut. Made off the desktop, the
// native window is created once, at its final bounds.
class DesktopDialog : public juce::DialogWindow
{
public:
    struct Style
    {
        bool nativeTitleBar = true;
        bool escapeKeyCloses = true;
        bool resizable = false;
        juce::Colour background = juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    };

    // Sized to the content (owned when asked), centred on centreAround, or on the screen without one. The
    // window that holds centreAround owns the dialog: the dialog stays above it.
    DesktopDialog (const juce::String& title, juce::Component* content, bool ownsContent,
                   juce::Component* centreAround, Style style);
    DesktopDialog (const juce::String& title, juce::Component* content, bool ownsContent,
                   juce::Component* centreAround);

    // Shows the dialog and makes it modal; the caller owns it and runs its loop.
    void showModal();

    // Shows the dialog and runs its modal loop until it is closed or the application quits. The caller
    // owns the window, so that it never outlives the caller's content or the application.
    int runModal();

    // Shows the dialog modally and returns at once; the dialog deletes itself when it is closed.
    static void launch (std::unique_ptr<DesktopDialog> dialog);

    // Hides the window, which ends its modal state with 0.
    void closeButtonPressed() override;

    // The keys go to the content as soon as the window has the focus, not to the window itself.
    void focusGained (FocusChangeType) override;

    // A dialog of fixed size is offered no maximize button.
    void moved() override;
    void resized() override;
    void paint (juce::Graphics&) override;

private:
    void addToDesktopAboveOwner();
    void keepSizeFixed();

    juce::Component::SafePointer<juce::Component> owner;
    bool painted = false;

    JUCE_DECLARE_NON_COPYABLE (DesktopDialog)
};

} // namespace vexlar
