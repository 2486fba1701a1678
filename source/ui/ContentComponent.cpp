#include "ui/ContentComponent.h"

namespace omro
{

ContentComponent::ContentComponent()
{
    setSize (1010, 670);
}

} // namespace omro
