/*
 * Gives every caller the one shared Riletture object.
 */
#include "Riletture.h"

namespace db {

Riletture &Riletture::istanza()
{
    // Built on the first call; each later call returns this same object.
    static Riletture r;
    return r;
}

} // namespace db

#include "moc_Riletture.cpp"
