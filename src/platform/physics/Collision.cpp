/*
 * Looks up one contact point by index with a bounds check; a bad index logs an error and yields a
 * shared, empty static point.
 */
#include "platform/physics/Collision.h"

#include <string>

#include "platform/engine/Log.h"

namespace meadow {

const ContactPoint& Collision::GetContact(int index) const {
    static const ContactPoint none;
    if (index < 0 || index >= int(contacts.size())) {
        Log::Error("Collision::GetContact: index " + std::to_string(index) + " out of range (" +
                   std::to_string(contacts.size()) + " contacts)");
        return none;
    }
    return contacts[size_t(index)];
}

}  // namespace meadow
