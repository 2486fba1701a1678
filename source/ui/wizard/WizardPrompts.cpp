/*
 * Holds one replaceable pointer to the prompts in use, where null means the native ones.
 * ScopedWizardPrompts saves the pointer it finds and puts it back, so nested scopes must end in
 * reverse order.
 */
#include "ui/wizard/WizardPrompts.h"
#include "ui/wizard/NativeWizardPrompts.h"

namespace vexlar
{

namespace
{
    WizardPrompts*& replacement()
    {
        static WizardPrompts* prompts = nullptr;
        return prompts;
    }
}

WizardPrompts& WizardPrompts::current()
{
    static NativeWizardPrompts native;
    auto* prompts = replacement();
    return prompts != nullptr ? *prompts : native;
}

void WizardPrompts::setCurrent (WizardPrompts* prompts)
{
    replacement() = prompts;
}

ScopedWizardPrompts::ScopedWizardPrompts (WizardPrompts& prompts)
    : previous (replacement())
{
    WizardPrompts::setCurrent (&prompts);
}

ScopedWizardPrompts::~ScopedWizardPrompts()
{
    WizardPrompts::setCurrent (previous);
}

} // namespace vexlar
