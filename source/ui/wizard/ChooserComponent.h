#pragma once

#include "ui/FocusMarkLookAndFeel.h"
#include <juce_gui_basics/juce_gui_basics.h>

namespace vexlar
{

// What the wizard's two choosers share: a list, OK and Cancel, laid out alike, and the keys. The list
// comes first for the focus (the dialog hands it the focus as it opens); the arrows move in it, Tab
// reaches the buttons, Return is OK (or presses the button that has the focus) and Escape is Cancel.
// OK ends the enclosing dialog with 1 when it is enabled; Cancel closes it as its close button does (0).
class ChooserComponent : public juce::Component,
                         public juce::Button::Listener,
                         public juce::ComboBox::Listener
{
public:
    ChooserComponent();
    ~ChooserComponent() override;

    juce::ComboBox& getList()                       { return list; }
    const juce::ComboBox& getList() const           { return list; }
    juce::Button& getCancelButton()                 { return cancelButton; }
    juce::Button& getOkButton()                     { return okButton; }

    void resized() override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override {}
    bool keyPressed (const juce::KeyPress&) override;

protected:
    // Runs before Cancel closes the dialog.
    virtual void cancelling() {}

private:
    // A combo box that leaves Return to the chooser (it would open its pop-up menu).
    class List final : public juce::ComboBox
    {
    public:
        bool keyPressed (const juce::KeyPress& key) override
        {
            return ! key.isKeyCode (juce::KeyPress::returnKey) && juce::ComboBox::keyPressed (key);
        }
    };

    FocusMarkLookAndFeel lookAndFeel;
    List list;
    juce::TextButton cancelButton { "Cancel" };
    juce::TextButton okButton { "OK" };

    JUCE_DECLARE_NON_COPYABLE (ChooserComponent)
};

} // namespace vexlar
