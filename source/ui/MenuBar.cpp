/*
 * Offers no top-level menus and answers only the about item of the application menu, by launching
 * the about box.
 */
#include "ui/MenuBar.h"

#include "ui/AboutComponent.h"
#include "ui/NativeUserPrompts.h"

namespace omro
{

juce::StringArray MenuBar::getMenuBarNames()
{
    return {};
}

juce::PopupMenu MenuBar::getMenuForIndex (int, const juce::String&)
{
    return {};
}

void MenuBar::menuItemSelected (int menuItemID, int topLevelMenuIndex)
{
    // A negative top-level index marks an item of the application menu.
    if (menuItemID == aboutItemId && topLevelMenuIndex < 0)
        showAboutBox();
}

void MenuBar::showAboutBox()
{
    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned (new AboutComponent());
    options.dialogTitle = "About Zentrola Pro X/XS";
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;
    // launchAsync moves the content into the dialog before it returns, so these local options and
    // the temporary prompts object may end here.
    NativeUserPrompts().launchAsync (options);
}

} // namespace omro
