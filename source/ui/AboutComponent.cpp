#include "ui/AboutComponent.h"

namespace omro
{

AboutComponent::AboutComponent()
{
    setSize (500, 278);
}

} // namespace omro
