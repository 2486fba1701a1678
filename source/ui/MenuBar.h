#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace omro
{

// The application menu: no top-level menus; its one application-menu item (id 100) opens the about box.
class MenuBar : public juce::MenuBarModel
{
public:
    static constexpr int aboutItemId = 100;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

    // Launches the about box without waiting for it.
    static void showAboutBox();
};

} // namespace omro
