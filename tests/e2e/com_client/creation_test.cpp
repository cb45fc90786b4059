// Creating the classes, the class objects and the library's unload answer.
#include <gtest/gtest.h>

#include <ocidl.h>

#include "com_support.h"
#include "library.h"
#include "scan_layout.h"

namespace e2e {
namespace {

// Goes from ProgID to class id to object, so both steps depend on the classes being registered
// with COM.
TEST(Creation, ByProgIdAndByClassId) {
  struct Case {
    const wchar_t* prog_id;
    CLSID clsid;
    IID iid;
  };
  for (const Case& c : {Case{L"Pallwick.Tricks", kClsidTricks, kIidTricks},
                        Case{L"Pallwick.ItemDesc", kClsidItemDesc, kIidItemDesc},
                        Case{L"Pallwick.Scan", kClsidScan, kIidScan}}) {
    SCOPED_TRACE(testing::Message() << c.prog_id);
    CLSID found{};
    ASSERT_EQ(S_OK, CLSIDFromProgID(c.prog_id, &found));
    EXPECT_TRUE(IsEqualCLSID(c.clsid, found));
    ComPtr<IUnknown> object;
    // Creates from the id that was looked up, not the expected one, and asks for IUnknown first so
    // that a missing interface fails separately below.
    ASSERT_EQ(S_OK, CoCreateInstance(found, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&object)));
    ComPtr<IUnknown> dual, dispatch;
    // The IID is a runtime value, so IID_PPV_ARGS, which takes it from the pointer's type, can't
    // be used. Holding the result as IUnknown is enough, since it is only released.
    EXPECT_EQ(S_OK, object->QueryInterface(c.iid, reinterpret_cast<void**>(dual.GetAddressOf())));
    EXPECT_EQ(S_OK, object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.GetAddressOf())));
  }
}

// What the script hosts' event binding (VBA WithEvents, WScript.ConnectObject) asks of an object: its
// class description, whose default source interface is the one its connection point takes.
TEST(Creation, TricksAndScanAreConnectableAndDescribeTheirClasses) {
  // One row per class with events: iid is the interface that must support error info, events the
  // one expected from the connection point, the class info and the type library alike.
  struct Case {
    const char* name;
    CLSID clsid;
    IID iid;
    IID events;
  };
  for (const Case& c : {Case{"Tricks", kClsidTricks, kIidTricks, kIidTricksEvents},
                        Case{"Scan", kClsidScan, kIidScan, kIidScanEvents}}) {
    SCOPED_TRACE(c.name);
    ComPtr<IUnknown> object;
    ASSERT_EQ(S_OK, CoCreateInstance(c.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object));
    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(S_OK, object.As(&container));
    ComPtr<IConnectionPoint> point;
    EXPECT_EQ(S_OK, container->FindConnectionPoint(c.events, &point));
    ComPtr<ISupportErrorInfo> error_info;
    ASSERT_EQ(S_OK, object.As(&error_info));
    EXPECT_EQ(S_OK, error_info->InterfaceSupportsErrorInfo(c.iid));

    ComPtr<IProvideClassInfo2> class_info;
    ASSERT_EQ(S_OK, object.As(&class_info));
    GUID source{};
    // The first of two answers about the default source interface; the loop below gets the second
    // from the type description, and both must equal c.events.
    EXPECT_EQ(S_OK, class_info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source));
    EXPECT_TRUE(IsEqualGUID(c.events, source));
    ComPtr<ITypeInfo> coclass;
    ASSERT_EQ(S_OK, class_info->GetClassInfo(&coclass));
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(S_OK, coclass->GetTypeAttr(&attributes));
    EXPECT_TRUE(IsEqualGUID(c.clsid, attributes->guid));
    // Copied out because ReleaseTypeAttr gives the attributes back, and the loop still needs the
    // count afterwards.
    const WORD implemented = attributes->cImplTypes;
    coclass->ReleaseTypeAttr(attributes);
    int default_sources = 0;
    for (UINT i = 0; i < implemented; ++i) {
      INT flags = 0;
      HREFTYPE reference = 0;
      ComPtr<ITypeInfo> interface_info;
      ASSERT_EQ(S_OK, coclass->GetImplTypeFlags(i, &flags));
      // Both flags must be set. FDEFAULT is 1 and FSOURCE is 2, so the masked value has to be 3: a
      // default interface that is no source gives 1 and is skipped.
      if ((flags & (IMPLTYPEFLAG_FSOURCE | IMPLTYPEFLAG_FDEFAULT)) != (IMPLTYPEFLAG_FSOURCE | IMPLTYPEFLAG_FDEFAULT))
        continue;
      ++default_sources;
      // The index leads to a reference handle, and the handle to the interface's own description,
      // whose GUID can then be compared.
      ASSERT_EQ(S_OK, coclass->GetRefTypeOfImplType(i, &reference));
      ASSERT_EQ(S_OK, coclass->GetRefTypeInfo(reference, &interface_info));
      TYPEATTR* source_attributes = nullptr;
      ASSERT_EQ(S_OK, interface_info->GetTypeAttr(&source_attributes));
      EXPECT_TRUE(IsEqualGUID(c.events, source_attributes->guid));
      interface_info->ReleaseTypeAttr(source_attributes);
    }
    // Catches a class with no default source, for which the checks inside the loop would never
    // have run.
    EXPECT_EQ(1, default_sources);
  }
}

// Writes an error number to one object and reads both, so state shared between instances would
// show as 12 in the second.
TEST(Creation, EachCreationIsAnIndependentObject) {
  ComPtr<ITricksLayout> first = NewTricks(), second = NewTricks();
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(SameObject(first.Get(), second.Get()));
  EXPECT_EQ(S_OK, first->put_ErrorNum(12));
  EXPECT_EQ(12, ErrorNum(first.Get()));
  EXPECT_EQ(0, ErrorNum(second.Get()));
}

// The names stand in ordinal order, shifted by one: ordinal 1 is names[0], DllCanUnloadNow, and
// ordinal 4 is names[3], DllUnregisterServer.
TEST(Exports, SitAtTheirOrdinals) {
  Library library(DllPath());
  ASSERT_TRUE(library.module());
  const char* names[] = {"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer", "DllUnregisterServer"};
  for (WORD ordinal = 1; ordinal <= 4; ++ordinal) {
    SCOPED_TRACE(names[ordinal - 1]);
    void* by_name = library.Export<void*>(names[ordinal - 1]);
    // Needed before the comparison, because two failed lookups would both be null and count as
    // equal.
    EXPECT_NE(nullptr, by_name);
    EXPECT_EQ(by_name, library.Export<void*>(MAKEINTRESOURCEA(ordinal)));
  }
}

TEST(Exports, ClassObjectOnlyForTheCreatableClasses) {
  Library library(DllPath());
  auto get_class_object = library.Export<GetClassObjectFunction>("DllGetClassObject");
  ASSERT_TRUE(get_class_object);
  for (const CLSID& clsid : {kClsidTricks, kClsidItemDesc, kClsidScan}) {
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(S_OK, get_class_object(clsid, IID_IClassFactory, reinterpret_cast<void**>(factory.GetAddressOf())));
  }
  // Starts out non-null so that the last check proves the failing call itself cleared the pointer.
  // The id passed is an interface's, which names no class.
  void* nothing = reinterpret_cast<void*>(1);
  EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, get_class_object(kIidTricks, IID_IClassFactory, &nothing));
  EXPECT_EQ(nullptr, nothing);
}

// The library may go once no object it made is alive and no class factory is locked.
TEST(Exports, CanUnloadOnlyWhenEverythingIsReleased) {
  Library library(DllPath());
  auto can_unload = library.Export<CanUnloadNowFunction>("DllCanUnloadNow");
  auto get_class_object = library.Export<GetClassObjectFunction>("DllGetClassObject");
  ASSERT_TRUE(can_unload && get_class_object);
  // The steps below compare against this starting point; an object still alive from before would
  // make the later S_OK answers impossible.
  EXPECT_EQ(S_OK, can_unload()) << "an earlier test left an object alive";

  ComPtr<IClassFactory> factory;
  ASSERT_EQ(S_OK, get_class_object(kClsidTricks, IID_IClassFactory, reinterpret_cast<void**>(factory.GetAddressOf())));
  ComPtr<ITricksLayout> tricks;
  ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, kIidTricks, reinterpret_cast<void**>(tricks.GetAddressOf())));
  ComPtr<ICollectionLayout> list;
  ASSERT_EQ(S_OK, tricks->get_DirList(&list));
  // Released first, so the S_FALSE that follows is due to the Tricks object and not to the
  // factory.
  factory.Reset();
  EXPECT_EQ(S_FALSE, can_unload()) << "with a Tricks alive";
  tricks.Reset();
  // The list is now the only thing held, which shows that a collection keeps the library loaded
  // even after the client has let go of its owner.
  EXPECT_EQ(S_FALSE, can_unload()) << "with its DirList still held";
  list.Reset();
  EXPECT_EQ(S_OK, can_unload()) << "everything released";

  ComPtr<IClassFactory> item_factory;
  ASSERT_EQ(S_OK, get_class_object(kClsidItemDesc, IID_IClassFactory,
                                   reinterpret_cast<void**>(item_factory.GetAddressOf())));
  ComPtr<IItemDescLayout> item;
  ASSERT_EQ(S_OK, item_factory->CreateInstance(nullptr, kIidItemDesc, reinterpret_cast<void**>(item.GetAddressOf())));
  // From here the lock alone has to hold the library, as the item and the factory are both
  // released before the next check.
  EXPECT_EQ(S_OK, item_factory->LockServer(TRUE));
  item.Reset();
  item_factory.Reset();
  EXPECT_EQ(S_FALSE, can_unload()) << "with a locked class factory";
  // The lock outlives the factory it was made through, so a newly fetched one can undo it. Each
  // LockServer(TRUE) needs its LockServer(FALSE), or the library would keep answering S_FALSE.
  ASSERT_EQ(S_OK, get_class_object(kClsidItemDesc, IID_IClassFactory,
                                   reinterpret_cast<void**>(item_factory.GetAddressOf())));
  EXPECT_EQ(S_OK, item_factory->LockServer(FALSE));
  // This factory goes before the final check, leaving neither an object nor a lock.
  item_factory.Reset();
  EXPECT_EQ(S_OK, can_unload()) << "lock released";
}

}  // namespace
}  // namespace e2e
