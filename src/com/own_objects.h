#pragma once
// The module's own collections and descriptions, known by the interface pointer each one hands out.
// A pointer a client gives back is taken for one of ours only when it is one this module made and
// has not freed yet; no object is asked what it is, since a foreign one could claim anything.

#include <unknwn.h>

namespace pallwick::com {

namespace own_objects {
void Enter(IUnknown* pointer, const void* kind);
void Leave(IUnknown* pointer);
bool Holds(IUnknown* pointer, const void* kind);
// At unload: frees the table if objects the host never released are still in it.
void Discard();
}  // namespace own_objects

// A member of `Object` that registers the object for as long as it lives. `Object::Primary` is the
// interface its identity answers with, which is the pointer clients hold.
template <class Object>
class OwnObject {
 public:
  explicit OwnObject(Object* object) : pointer_(static_cast<typename Object::Primary*>(object)) {
    own_objects::Enter(pointer_, Kind());
  }
  ~OwnObject() { own_objects::Leave(pointer_); }
  OwnObject(const OwnObject&) = delete;
  OwnObject& operator=(const OwnObject&) = delete;

  // The live object of this class that `pointer` is, or null.
  static Object* Find(IUnknown* pointer) {
    if (!pointer || !own_objects::Holds(pointer, Kind())) return nullptr;
    return static_cast<Object*>(static_cast<typename Object::Primary*>(pointer));
  }

 private:
  static const void* Kind() {
    static const char kind = 0;
    return &kind;
  }
  IUnknown* pointer_;
};

}  // namespace pallwick::com
