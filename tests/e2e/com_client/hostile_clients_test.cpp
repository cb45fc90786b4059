// Clients that break the rules while a call of the Tricks object is under way. Each row is one client:
// how it prepares the object, the member it calls with which arguments, and the client code of its own
// that the object reaches during the call (an event sink, an argument's default value, a collection it
// assigned). That code does what the row's trap says, here: let go of the client's last reference.
// Every row is run through the vtable and through IDispatch, as a script calls.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client_objects.h"
#include "hostile_objects.h"
#include "temp_tree.h"

namespace e2e {
namespace {

using Arguments = std::vector<Variant>;  // in the order the member declares them

// One member of _Tricks: its name for IDispatch, and the same call through the vtable.
struct Member {
  const wchar_t* name;
  std::function<HRESULT(ITricksLayout*, Arguments&)> vtable;
};

// Where the member puts its result: a VARIANT, or a number or boolean.
template <class Result>
struct ResultOf {
  Result value{};
  Result* out() { return &value; }
};
template <>
struct ResultOf<VARIANT> {
  Variant value;
  VARIANT* out() { return value.out(); }
};

template <class Result>
Member Of(const wchar_t* name, HRESULT (STDMETHODCALLTYPE ITricksLayout::*member)(VARIANT*, Result*)) {
  return {name, [member](ITricksLayout* t, Arguments& a) {
            ResultOf<Result> result;
            return (t->*member)(a[0].get(), result.out());
          }};
}

template <class Result>
Member Of(const wchar_t* name, HRESULT (STDMETHODCALLTYPE ITricksLayout::*member)(VARIANT*, VARIANT*, Result*)) {
  return {name, [member](ITricksLayout* t, Arguments& a) {
            ResultOf<Result> result;
            return (t->*member)(a[0].get(), a[1].get(), result.out());
          }};
}

const Member kDirScanRecursive = Of(L"DirScanRecursive", &ITricksLayout::DirScanRecursive);
const Member kDirScanSimple = Of(L"DirScanSimple", &ITricksLayout::DirScanSimple);
const Member kFileScanSimple = Of(L"FileScanSimple", &ITricksLayout::FileScanSimple);
const Member kFileScanRecursive = Of(L"FileScanRecursive", &ITricksLayout::FileScanRecursive);
const Member kGetProperties = Of(L"GetProperties", &ITricksLayout::GetProperties);
const Member kCreateNewDirectory = Of(L"CreateNewDirectory", &ITricksLayout::CreateNewDirectory);
const Member kRemoveFromDirList = Of(L"RemoveFromDirList", &ITricksLayout::RemoveFromDirList);
const Member kIsExists = Of(L"IsExists", &ITricksLayout::IsExists);
const Member kDeleteFromDisk = Of(L"DeleteFromDisk", &ITricksLayout::DeleteFromDisk);
const Member kCopyFile = Of(L"CopyFile", &ITricksLayout::CopyFile);

// As a script passes its variables: each by reference, the last one first.
HRESULT Dispatch(ITricksLayout* t, const Member& member, Arguments& arguments) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(member.name)};
  DISPID id = DISPID_UNKNOWN;
  if (HRESULT hr = t->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id); FAILED(hr)) return hr;
  std::vector<VARIANT> references;
  for (auto argument = arguments.rbegin(); argument != arguments.rend(); ++argument) {
    VARIANT reference;
    reference.vt = VT_BYREF | VT_VARIANT;
    reference.pvarVal = argument->get();
    references.push_back(reference);
  }
  DISPPARAMS params{references.data(), nullptr, UINT(references.size()), 0};
  Variant result;
  EXCEPINFO exception{};
  UINT bad_argument = 0;
  return t->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result.out(), &exception,
                   &bad_argument);
}

// What a row's client code does when the object reaches it.
struct Trap {
  std::function<void()> spring;
};

// The parts of a hostile client the object can reach, all sprung through one trap.
class Client {
 public:
  Client(ITricksLayout* tricks, const TempTree& tree) : tree_(tree) {
    sink_ = Adopt(new EventSink(tricks));
    sink_->on_event = [this](EventSink&) { trap_(); };
    list_ = Adopt(new ClientCollection(S_OK));
    list_->on_add = [this] { trap_(); };
  }
  void SetTrap(std::function<void()> trap) { trap_ = std::move(trap); }

  const TempTree& tree() const { return tree_; }
  // A fresh object argument whose default value is `text`, read through the trap.
  Variant ValueArgument(const std::wstring& text) {
    ComPtr<DefaultValueObject> value = Adopt(new DefaultValueObject(text));
    value->on_read = [this] { trap_(); };
    Variant argument;
    argument.get()->vt = VT_DISPATCH;
    argument.get()->pdispVal = value.Detach();
    return argument;
  }
  EventSink* sink() const { return sink_.Get(); }
  ICollectionLayout* list() const { return list_.Get(); }

 private:
  const TempTree& tree_;
  ComPtr<EventSink> sink_;
  ComPtr<ClientCollection> list_;
  std::function<void()> trap_ = [] {};
};

struct HostileCase {
  const char* name;
  std::function<void(ITricksLayout*, Client&)> prepare;  // before the trap is set
  const Member& member;
  std::function<Arguments(Client&)> arguments;
};

const auto kNoPreparation = [](ITricksLayout*, Client&) {};

Arguments Texts(std::initializer_list<std::wstring> texts) {
  Arguments arguments;
  for (const std::wstring& text : texts) arguments.emplace_back(text);
  return arguments;
}

std::vector<HostileCase> ReleasingCases() {
  const auto missing = [](Client& c) { return Texts({c.tree().Path(L"nope")}); };
  const auto listed = [](ITricksLayout* t, Client& c) {
    Variant root(c.tree().root()), result;
    ASSERT_EQ(S_OK, t->DirScanRecursive(root.get(), result.out()));
  };
  const auto clientList = [](ITricksLayout* t, Client& c) { ASSERT_EQ(S_OK, t->putref_DirList(c.list())); };
  const auto clientFiles = [](ITricksLayout* t, Client& c) { ASSERT_EQ(S_OK, t->putref_FileList(c.list())); };
  return {
      // The sink of the failure's event lets go.
      {"event of DirScanRecursive", kNoPreparation, kDirScanRecursive, missing},
      {"event of DirScanSimple", kNoPreparation, kDirScanSimple, missing},
      {"event of FileScanSimple", kNoPreparation, kFileScanSimple,
       [](Client& c) { return Texts({c.tree().Path(L"nope"), L"*.*"}); }},
      {"event of FileScanRecursive", kNoPreparation, kFileScanRecursive,
       [](Client& c) { return Texts({c.tree().Path(L"nope"), L"*.*"}); }},
      {"event of GetProperties", kNoPreparation, kGetProperties, missing},
      {"event of CreateNewDirectory", kNoPreparation, kCreateNewDirectory,
       [](Client& c) { return Texts({c.tree().Path(L"A")}); }},
      {"event of IsExists", kNoPreparation, kIsExists, missing},
      {"event of DeleteFromDisk", kNoPreparation, kDeleteFromDisk,
       [](Client& c) { return Texts({c.tree().Path(L"*.zip")}); }},
      {"event of CopyFile", kNoPreparation, kCopyFile,
       [](Client& c) { return Texts({c.tree().Path(L"copy.txt"), c.tree().Path(L"nope")}); }},
      // The argument's default value, read when the argument is converted, lets go.
      {"argument of RemoveFromDirList", listed, kRemoveFromDirList,
       [](Client& c) { Arguments a; a.push_back(c.ValueArgument(L"A")); return a; }},
      {"argument of DirScanRecursive", kNoPreparation, kDirScanRecursive,
       [](Client& c) { Arguments a; a.push_back(c.ValueArgument(c.tree().root())); return a; }},
      {"argument of GetProperties", kNoPreparation, kGetProperties,
       [](Client& c) { Arguments a; a.push_back(c.ValueArgument(c.tree().Path(L"a.txt"))); return a; }},
      {"second argument of CopyFile", kNoPreparation, kCopyFile,
       [](Client& c) {
         Arguments a = Texts({c.tree().Path(L"copy.txt")});
         a.push_back(c.ValueArgument(c.tree().Path(L"a.txt")));
         return a;
       }},
      // The collection the client assigned lets go when the listing adds to it.
      {"DirList of DirScanSimple", clientList, kDirScanSimple,
       [](Client& c) { return Texts({c.tree().root()}); }},
      {"FileList of FileScanRecursive", clientFiles, kFileScanRecursive,
       [](Client& c) { return Texts({c.tree().root(), L"*.*"}); }},
  };
}

// The sink's advice is kept but not the connection point, which would hold a reference of its own.
void Advise(ITricksLayout* tricks, IUnknown* sink) {
  ComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(S_OK, tricks->QueryInterface(IID_PPV_ARGS(&container)));
  ComPtr<IConnectionPoint> point;
  ASSERT_EQ(S_OK, container->FindConnectionPoint(kIidTricksEvents, &point));
  DWORD cookie = 0;
  ASSERT_EQ(S_OK, point->Advise(sink, &cookie));
}

ULONG References(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

class HostileClients : public testing::Test {
 protected:
  void SetUp() override { tree_.FillSample(); }
  TempTree tree_;
};

// The call completes on an object nobody holds any more, and the object goes once the call is done:
// it lets go of the sink (and of every argument copy) then.
TEST_F(HostileClients, ReleaseTheLastReferenceDuringTheCall) {
  for (const HostileCase& c : ReleasingCases()) {
    for (const bool dispatch : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (dispatch ? " through IDispatch" : " through the vtable"));
      ITricksLayout* tricks = NewTricks().Detach();  // the client's one reference
      ASSERT_TRUE(tricks);
      Client client(tricks, tree_);
      c.prepare(tricks, client);
      Advise(tricks, client.sink());
      Arguments arguments = c.arguments(client);
      bool released = false;
      client.SetTrap([&] {
        if (!std::exchange(released, true)) tricks->Release();
      });
      const HRESULT hr = dispatch ? Dispatch(tricks, c.member, arguments) : c.member.vtable(tricks, arguments);
      EXPECT_EQ(S_OK, hr);
      ASSERT_TRUE(released) << "the trap was never sprung";
      EXPECT_EQ(1u, References(client.sink())) << "the object outlived the call";
      for (Variant& argument : arguments) {
        if (argument.type() == VT_DISPATCH) {
          EXPECT_EQ(1u, References(argument.value().pdispVal));
        }
      }
    }
  }
}

}  // namespace
}  // namespace e2e
