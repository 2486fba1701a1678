#include "ui/MenuBar.h"

#include <gtest/gtest.h>
#include <dlfcn.h>

namespace
{
    // Inside a JUCE application Xlib errors are ignored; a test program is no such application, so JUCE
    // leaves Xlib's default handler, which ends the process. Without a window manager every new window
    // draws one (JUCE reads WM_STATE, an atom that only a window manager creates). The same lenient
    // handler as the application's is put in place in the Xlib that JUCE loaded.
    void ignoreXErrors()
    {
        juce::Desktop::getInstance(); // loads Xlib and opens the display

        using Handler = int (*) (void*, void*);
        using SetHandler = Handler (*) (Handler);

        if (auto* xlib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
            if (auto setHandler = reinterpret_cast<SetHandler> (dlsym (xlib, "XSetErrorHandler")))
                setHandler ([] (void*, void*) { return 0; });
    }

    const juce::String aboutTitle { "About Zentrola Pro X/XS" };

    juce::Array<juce::DialogWindow*> findDialogs (const juce::String& title)
    {
        juce::Array<juce::DialogWindow*> result;

        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* dialog = dynamic_cast<juce::DialogWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                if (dialog->getName() == title && dialog->isVisible())
                    result.add (dialog);

        return result;
    }

    class MenuBarTest : public ::testing::Test
    {
    protected:
        void SetUp() override { ignoreXErrors(); }
    };

    void dispatchMessages()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    }
}

TEST_F (MenuBarTest, HasNoTopLevelMenus)
{
    omro::MenuBar menuBar;
    EXPECT_TRUE (menuBar.getMenuBarNames().isEmpty());
    EXPECT_EQ (menuBar.getMenuForIndex (0, {}).getNumItems(), 0);
}

TEST_F (MenuBarTest, OnlyTheApplicationMenusItem100OpensTheAboutBox)
{
    struct Case { int itemId, topLevelMenuIndex; bool opens; };
    const Case cases[] { { 100, -1, true }, { 100, 0, false }, { 100, 1, false }, { 101, -1, false }, { 0, -1, false } };

    for (auto c : cases)
    {
        SCOPED_TRACE ("item " + std::to_string (c.itemId) + ", top-level index " + std::to_string (c.topLevelMenuIndex));
        omro::MenuBar menuBar;
        menuBar.menuItemSelected (c.itemId, c.topLevelMenuIndex);
        dispatchMessages();

        auto dialogs = findDialogs (aboutTitle);
        EXPECT_EQ (dialogs.size(), c.opens ? 1 : 0);

        for (auto* dialog : dialogs)
            dialog->exitModalState (0);

        dispatchMessages();
    }
}

TEST_F (MenuBarTest, TheAboutBoxIsFixedUsesTheNativeTitleBarAndEscapeClosesIt)
{
    omro::MenuBar().menuItemSelected (omro::MenuBar::aboutItemId, -1);
    dispatchMessages();

    auto dialogs = findDialogs (aboutTitle);
    ASSERT_EQ (dialogs.size(), 1);
    juce::Component::SafePointer<juce::DialogWindow> dialog (dialogs[0]);

    EXPECT_TRUE (dialog->isUsingNativeTitleBar());
    EXPECT_FALSE (dialog->isResizable());
    EXPECT_NE (dialog->getContentComponent(), nullptr);

    auto* window = static_cast<juce::Component*> (dialog.getComponent()); // keyPressed is public there
    EXPECT_TRUE (window->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    dispatchMessages();

    EXPECT_EQ (dialog, nullptr) << "the about box should be closed and deleted";
}
