#pragma once
// The enumerators hosts and tools list a connectable object with: its connection points, and the
// connections of one point. Each walks the elements as they were when it was made; its clones share
// that snapshot and start where it stands.

#include <windows.h>
#include <ocidl.h>
#include <wrl/client.h>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "com/com_object.h"

namespace pallwick::com {

// One sink of a connection point: its cookie and the interface the events reach it through.
using SinkConnection = std::pair<DWORD, Microsoft::WRL::ComPtr<IDispatch>>;

// An element as the caller of Next receives it, with a reference of its own.
inline IConnectionPoint* HandOut(const Microsoft::WRL::ComPtr<IConnectionPoint>& point) {
  point->AddRef();
  return point.Get();
}
inline CONNECTDATA HandOut(const SinkConnection& connection) {
  connection.second->AddRef();
  return CONNECTDATA{connection.second.Get(), connection.first};
}

template <class Enum, const IID& Iid, class Element, class Out>
class SnapshotEnumerator final
    : public ComObject<SnapshotEnumerator<Enum, Iid, Element, Out>, Exposes<Enum, Iid>> {
 public:
  using Elements = std::vector<Element>;

  explicit SnapshotEnumerator(Elements elements)
      : elements_(std::make_shared<const Elements>(std::move(elements))) {}
  SnapshotEnumerator(std::shared_ptr<const Elements> elements, std::size_t next)
      : elements_(std::move(elements)), next_(next) {}

  HRESULT STDMETHODCALLTYPE Next(ULONG count, Out* elements, ULONG* fetched) override {
    // Only a caller asking for one element may leave out the count fetched.
    if (!elements || (count != 1 && !fetched)) return E_POINTER;
    ULONG done = 0;
    for (; done < count && next_ < elements_->size(); ++done, ++next_) elements[done] = HandOut((*elements_)[next_]);
    if (fetched) *fetched = done;
    return done == count ? S_OK : S_FALSE;
  }

  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    const std::size_t left = elements_->size() - next_;
    next_ += count < left ? count : left;
    return count <= left ? S_OK : S_FALSE;
  }

  HRESULT STDMETHODCALLTYPE Reset() override {
    next_ = 0;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE Clone(Enum** result) override {
    return Guarded([&]() -> HRESULT {
      if (!result) return E_POINTER;
      *result = SnapshotEnumerator::New(elements_, next_).Detach();
      return S_OK;
    });
  }

 private:
  ~SnapshotEnumerator() override = default;

  std::shared_ptr<const Elements> elements_;
  std::size_t next_ = 0;  // the element Next hands out first
};

using ConnectionPointEnumerator = SnapshotEnumerator<IEnumConnectionPoints, IID_IEnumConnectionPoints,
                                                     Microsoft::WRL::ComPtr<IConnectionPoint>, IConnectionPoint*>;
using ConnectionEnumerator = SnapshotEnumerator<IEnumConnections, IID_IEnumConnections, SinkConnection, CONNECTDATA>;

}  // namespace pallwick::com
