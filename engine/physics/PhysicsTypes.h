#pragma once

namespace ml {

// Registers the colliders, the rigid body, the joint, the character controller and
// the contact record, so that scenes and templates can name them.
void RegisterPhysicsTypes();

}  // namespace ml
