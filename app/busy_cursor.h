// The busy cursor over the whole program while a long command runs.
#pragma once

// Shows the busy cursor from its making until its end, on every path out of
// the scope that holds it, an error's included.
class TBusyCursor {
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};
