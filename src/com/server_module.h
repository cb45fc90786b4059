#pragma once
// What the plumbing needs from the server it is linked into, which defines these calls (the product's
// module): the counts DllCanUnloadNow answers from, and the type descriptions of the embedded type
// library.

#include <windows.h>
#include <oaidl.h>

namespace pallwick::com {

// Counted by every COM object of the module while it lives, and by IClassFactory::LockServer.
void ObjectCreated();
void ObjectDestroyed();
void LockModule(bool lock);

// The description of `guid` in the embedded type library; for a dual interface, its vtable side,
// which ITypeInfo::Invoke calls through. Looked up once while objects live, then shared by them.
HRESULT TypeInfoOf(REFGUID guid, ITypeInfo** result);

}  // namespace pallwick::com
