#include "dizevar/component.h"

#include <algorithm>

namespace dizevar {

TComponent::TComponent(TComponent* Owner) : fOwner(Owner) {
    if (fOwner) fOwner->fComponents.push_back(this);
}

TComponent::~TComponent() {
    // Each child removes itself from fComponents in its own destructor.
    while (!fComponents.empty()) delete fComponents.back();
    if (fOwner) {
        auto& siblings = fOwner->fComponents;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
}

}  // namespace dizevar
