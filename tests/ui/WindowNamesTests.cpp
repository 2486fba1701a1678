#include "ui/UiTestSupport.h"
#include "ui/WindowNames.h"

namespace omro::test
{

namespace
{
    // A window's _NET_WM_NAME as the X server holds it: its type, and its bytes read as UTF-8.
    struct NetWmName { juce::String type, text; };

    NetWmName readNetWmName (const juce::DocumentWindow& window)
    {
        const auto id = "0x" + juce::String::toHexString ((juce::pointer_sized_int) window.getWindowHandle());

        juce::ChildProcess typed, bytes;
        NetWmName name;

        if (typed.start (juce::StringArray { "xprop", "-id", id, "_NET_WM_NAME" }))
            name.type = typed.readAllProcessOutput().fromFirstOccurrenceOf ("(", false, false).upToFirstOccurrenceOf (")", false, false);

        // As hexadecimal bytes, so that the locale of xprop plays no part.
        if (bytes.start (juce::StringArray { "xprop", "-id", id, "-notype", "-f", "_NET_WM_NAME", "8x", "_NET_WM_NAME" }))
        {
            juce::MemoryOutputStream utf8;

            for (auto& token : juce::StringArray::fromTokens (bytes.readAllProcessOutput().fromFirstOccurrenceOf ("=", false, false), ", \n", {}))
                if (token.startsWith ("0x"))
                    utf8.writeByte ((char) token.substring (2).getHexValue32());

            name.text = utf8.toUTF8();
        }

        return name;
    }
}

TEST (WindowNames, AWindowCarriesItsTitleAsItsUtf8NameAndFollowsARetitle)
{
    WindowNames names;

    const auto title = juce::String::fromUTF8 ("Zentrola Pr\xc3\xb6 \xe2\x80\x93 \xc3\x9c" "bersicht");
    juce::DocumentWindow window (title, juce::Colours::grey, juce::DocumentWindow::closeButton, true);
    window.setUsingNativeTitleBar (true);
    window.setSize (200, 100);
    window.setVisible (true);

    names.update();
    auto name = readNetWmName (window);
    EXPECT_EQ (name.type, "UTF8_STRING");
    EXPECT_EQ (name.text, title);

    window.setName ("Firmware Upgrade.");
    names.update();
    EXPECT_EQ (readNetWmName (window).text, "Firmware Upgrade.");

    // A window made after the first look is named at the next one.
    juce::DocumentWindow later ("Choose Your Vexlar Device", juce::Colours::grey, juce::DocumentWindow::closeButton, true);
    later.setSize (300, 200);
    later.setVisible (true);
    names.update();
    EXPECT_EQ (readNetWmName (later).text, "Choose Your Vexlar Device");
}

} // namespace omro::test
