#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace omro
{

// The content of a dialog that shows a plain-text report, such as the system information: the report
// in a read-only text box with an OK button below it. The box is as large as the report within the room
// given (the screen's user area less a window frame); a report taller or wider than that scrolls, so the
// whole of it can be read on a small screen and OK never covers any of it.
class ReportComponent : public juce::Component,
                        private juce::Button::Listener,
                        private juce::KeyListener
{
public:
    ReportComponent (const juce::String& report, juce::Point<int> room);
    ~ReportComponent() override;

    static constexpr int margin = 10;
    static constexpr int buttonWidth = 80, buttonHeight = 26;

    juce::TextEditor& getReport()     { return report; }
    juce::TextButton& getOkButton()   { return okButton; }

    void resized() override;
    // Return closes the dialog as OK does; the arrow and page keys scroll the report. They work wherever
    // the focus lies in the dialog, the window itself included.
    bool keyPressed (const juce::KeyPress& key) override;
    void parentHierarchyChanged() override;

private:
    void buttonClicked (juce::Button*) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override  { return keyPressed (key); }

    juce::Component::SafePointer<juce::Component> window;

    juce::TextEditor report;
    juce::TextButton okButton { "OK" };

    JUCE_DECLARE_NON_COPYABLE (ReportComponent)
};

} // namespace omro
