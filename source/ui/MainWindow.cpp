#include "ui/MainWindow.h"

#include "ui/ContentComponent.h"

namespace omro
{

MainWindow::MainWindow (const juce::String& title)
    : juce::DocumentWindow (title, juce::Colour (0xffeeeeee),
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true)
{
    setUsingNativeTitleBar (true);
    setContentOwned (new ContentComponent(), true);
    setResizable (false, false);
    centreWithSize (getWidth(), getHeight());
    setVisible (true);
}

MainWindow::~MainWindow()
{
    clearContentComponent();
}

bool MainWindow::keyPressed (const juce::KeyPress& key)
{
    // Escape quits whatever modifiers are held.
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        if (auto* app = juce::JUCEApplication::getInstance())
            app->systemRequestedQuit();
        else
            juce::JUCEApplicationBase::quit();

        return true;
    }

    return juce::DocumentWindow::keyPressed (key);
}

void MainWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplication::getInstance())
        app->systemRequestedQuit();
}

} // namespace omro

namespace omro
{

void MainWindow::loadMappingFile (const juce::File& file)
{
    if (auto* content = dynamic_cast<ContentComponent*> (getContentComponent()))
        content->loadMappingFile (file);
}

} // namespace omro
