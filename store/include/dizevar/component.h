/// \file
/// A component base: every component may have an owner, which destroys it,
/// and a name. The store derives from it so that whatever owns it (a window,
/// a tool) decides when it dies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dizevar/export.h"

namespace dizevar {

/// A component: an owner that destroys it (or none), the components it owns, a name.
class DIZEVAR_API TComponent {
public:
    /// Makes a component owned by `Owner` (none when null).
    explicit TComponent(TComponent* Owner);
    /// Destroys every owned component, newest first, then leaves the owner.
    virtual ~TComponent();

    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    /// The component that destroys this one, or null.
    TComponent* Owner() const { return fOwner; }
    /// The components this one owns, in the order they were made.
    int32_t ComponentCount() const { return static_cast<int32_t>(fComponents.size()); }
    /// The owned component at `Index` (0-based); throws std::out_of_range past the end.
    TComponent* Component(int32_t Index) const { return fComponents.at(static_cast<size_t>(Index)); }

    /// The component's name: empty unless set.
    const std::string& Name() const { return fName; }
    /// Names the component.
    void SetName(std::string Name) { fName = std::move(Name); }

private:
    TComponent* fOwner;
    std::vector<TComponent*> fComponents;
    std::string fName;
};

}  // namespace dizevar
