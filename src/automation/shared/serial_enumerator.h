#pragma once
// The shape of our IEnumVARIANTs (For Each over a collection, over a scan's results). Each call runs
// whole under the call lock of the objects it walks, so a host calling from another thread waits for
// it. A call of the enumerator from inside one of its own calls (an event handler the walk raises, an
// element's AddRef) is refused with 5: the outer call is still inside the walk, which must not move,
// restart or be copied under it. A last Release from there is deferred until the outer call returns
// (HeldCall). Next hands the caller exactly what *fetched says, and nothing when it fails.

#include <oaidl.h>

#include "automation/shared/serial_calls.h"
#include "com/com_object.h"
#include "com/error_info.h"
#include "component/base/failures.h"

namespace pallwick::automation {

// `Derived` supplies, for its base alone (friend SerialEnumerator<Derived>):
//   ReentrantLock& calls();                          the call lock of the objects it walks
//   HRESULT Fetch(VARIANT& element, bool& fetched);  the next element into `element`, which it leaves
//                                                    empty when it fails; `fetched` false at the end
//   HRESULT Advance(ULONG count);                    Skip: S_OK, or S_FALSE once past the end
//   HRESULT Restart();                               Reset
//   HRESULT Copy(IEnumVARIANT** result);             Clone: a new one standing where this one does
template <class Derived>
class SerialEnumerator : public com::ComObject<Derived, com::Exposes<IEnumVARIANT, IID_IEnumVARIANT>> {
 public:
  // Only a caller asking for one element may leave out the count fetched: without it, the caller of a
  // longer Next could not know which elements it owns.
  HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* elements, ULONG* fetched) final {
    if (!elements || (count != 1 && !fetched)) return E_POINTER;
    ULONG done = 0;
    const HRESULT hr = Step([&]() -> HRESULT {
      while (done < count) {
        bool more = false;
        VariantInit(&elements[done]);
        if (HRESULT fetching = Self().Fetch(elements[done], more); FAILED(fetching) || !more) return fetching;
        ++done;
      }
      return S_OK;
    });
    if (FAILED(hr)) {
      // The caller of a failed Next owns nothing: what was fetched before the failure goes back.
      for (ULONG i = 0; i < done; ++i) VariantClear(&elements[i]);
      done = 0;
    }
    if (fetched) *fetched = done;
    if (FAILED(hr)) return hr;
    return done == count ? S_OK : S_FALSE;
  }

  HRESULT STDMETHODCALLTYPE Skip(ULONG count) final {
    return Step([&] { return Self().Advance(count); });
  }

  HRESULT STDMETHODCALLTYPE Reset() final {
    return Step([&] { return Self().Restart(); });
  }

  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** result) final {
    if (!result) return E_POINTER;
    *result = nullptr;
    return Step([&] { return Self().Copy(result); });
  }

 protected:
  SerialEnumerator() = default;

 private:
  Derived& Self() { return static_cast<Derived&>(*this); }

  // One call of this enumerator, run whole, or refused when it comes from inside another.
  template <class Body>
  HRESULT Step(Body&& body) {
    return SerialCall(&Self(), Self().calls(), [&]() -> HRESULT {
      if (stepping_) return com::ReportFailure(Failure(failure::kInvalidArgument));
      stepping_ = true;
      const struct Stepped {
        bool& stepping;
        ~Stepped() { stepping = false; }
      } stepped{stepping_};
      return body();
    });
  }

  bool stepping_ = false;  // a call of this enumerator is under way; only the holder of calls() touches it
};

}  // namespace pallwick::automation
