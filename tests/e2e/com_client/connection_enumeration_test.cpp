// Listing the connection points of a Tricks object and the connections of its one point, as hosts and
// tools do: Next, Skip, Reset and Clone over what was there when the enumerator was made.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "client_objects.h"

namespace e2e {
namespace {

ComPtr<IEnumConnectionPoints> PointsOf(ITricksLayout* tricks) {
  ComPtr<IConnectionPointContainer> container;
  ComPtr<IEnumConnectionPoints> points;
  if (SUCCEEDED(tricks->QueryInterface(IID_PPV_ARGS(&container)))) container->EnumConnectionPoints(&points);
  return points;
}

ComPtr<IConnectionPoint> EventPoint(ITricksLayout* tricks) {
  ComPtr<IConnectionPointContainer> container;
  ComPtr<IConnectionPoint> point;
  if (SUCCEEDED(tricks->QueryInterface(IID_PPV_ARGS(&container))))
    container->FindConnectionPoint(kIidTricksEvents, &point);
  return point;
}

// The cookie and sink of every connection the enumerator still has to hand out, fetched two at a time.
std::vector<std::pair<DWORD, ComPtr<IUnknown>>> Remaining(IEnumConnections* connections) {
  std::vector<std::pair<DWORD, ComPtr<IUnknown>>> found;
  for (;;) {
    CONNECTDATA batch[2]{};
    ULONG fetched = 99;
    const HRESULT hr = connections->Next(2, batch, &fetched);
    EXPECT_LE(fetched, 2u);
    for (ULONG i = 0; i < fetched && i < 2; ++i) {
      found.emplace_back(batch[i].dwCookie, Adopt(batch[i].pUnk));
    }
    if (hr != S_OK) {
      EXPECT_EQ(S_FALSE, hr);
      return found;
    }
  }
}

TEST(ConnectionEnumeration, TheOnePointIsTheEventPoint) {
  ComPtr<ITricksLayout> tricks = NewTricks();
  ASSERT_TRUE(tricks);
  ComPtr<IEnumConnectionPoints> points = PointsOf(tricks.Get());
  ASSERT_TRUE(points);

  IConnectionPoint* fetched[2]{};
  ULONG count = 99;
  EXPECT_EQ(S_FALSE, points->Next(2, fetched, &count)) << "fewer than asked for";
  ASSERT_EQ(1u, count);
  ComPtr<IConnectionPoint> point = Adopt(fetched[0]);
  IID iid{};
  EXPECT_EQ(S_OK, point->GetConnectionInterface(&iid));
  EXPECT_TRUE(IsEqualIID(kIidTricksEvents, iid));
  EXPECT_TRUE(SameObject(point.Get(), EventPoint(tricks.Get()).Get()));

  EXPECT_EQ(S_FALSE, points->Next(1, fetched, nullptr)) << "past the end";
  EXPECT_EQ(E_POINTER, points->Next(2, fetched, nullptr)) << "only a single fetch may leave out the count";
  EXPECT_EQ(S_OK, points->Reset());
  EXPECT_EQ(S_FALSE, points->Skip(2));
  EXPECT_EQ(S_OK, points->Reset());
  EXPECT_EQ(S_OK, points->Skip(1));

  // A clone stands where its original stood and moves on its own.
  ComPtr<IEnumConnectionPoints> clone;
  ASSERT_EQ(S_OK, points->Clone(&clone));
  EXPECT_EQ(S_FALSE, clone->Next(1, fetched, nullptr));
  EXPECT_EQ(S_OK, clone->Reset());
  ASSERT_EQ(S_OK, clone->Next(1, fetched, nullptr));
  ComPtr<IConnectionPoint> again = Adopt(fetched[0]);
  EXPECT_TRUE(SameObject(point.Get(), again.Get()));
}

// The points handed out hold the object, as any interface of it does.
TEST(ConnectionEnumeration, APointOutlivesTheClientsReference) {
  ComPtr<IEnumConnectionPoints> points = PointsOf(NewTricks().Get());
  ASSERT_TRUE(points);
  ComPtr<IConnectionPoint> point;
  ASSERT_EQ(S_OK, points->Next(1, &point, nullptr));
  points.Reset();
  ComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(S_OK, point->GetConnectionPointContainer(&container));
  ComPtr<ITricksLayout> tricks;
  ASSERT_EQ(S_OK, container->QueryInterface(kIidTricks, reinterpret_cast<void**>(tricks.GetAddressOf())));
  EXPECT_EQ(0, ErrorNum(tricks.Get()));
}

TEST(ConnectionEnumeration, ConnectionsAreTheAdvisedSinksWithTheirCookies) {
  ComPtr<ITricksLayout> tricks = NewTricks();
  ASSERT_TRUE(tricks);
  ComPtr<IConnectionPoint> point = EventPoint(tricks.Get());
  ASSERT_TRUE(point);
  ComPtr<IEnumConnections> none;
  ASSERT_EQ(S_OK, point->EnumConnections(&none));
  EXPECT_TRUE(Remaining(none.Get()).empty());

  ComPtr<EventSink> sinks[3];
  for (ComPtr<EventSink>& sink : sinks) sink = Adopt(new EventSink(tricks.Get()));
  DWORD cookies[3]{};
  for (int i = 0; i < 3; ++i) ASSERT_EQ(S_OK, point->Advise(sinks[i].Get(), &cookies[i]));
  ComPtr<IEnumConnections> connections;
  ASSERT_EQ(S_OK, point->EnumConnections(&connections));
  EXPECT_EQ(S_OK, point->Unadvise(cookies[1]));

  // What was connected when the enumerator was made, in the order the sinks connected.
  const auto listed = Remaining(connections.Get());
  ASSERT_EQ(3u, listed.size());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(cookies[i], listed[i].first);
    EXPECT_TRUE(SameObject(sinks[i].Get(), listed[i].second.Get()));
  }

  EXPECT_EQ(S_OK, connections->Reset());
  EXPECT_EQ(S_OK, connections->Skip(2));
  ComPtr<IEnumConnections> clone;
  ASSERT_EQ(S_OK, connections->Clone(&clone));
  const auto last = Remaining(clone.Get());
  ASSERT_EQ(1u, last.size());
  EXPECT_EQ(cookies[2], last[0].first);
  EXPECT_EQ(S_FALSE, connections->Skip(2));

  ComPtr<IEnumConnections> now;
  ASSERT_EQ(S_OK, point->EnumConnections(&now));
  const auto current = Remaining(now.Get());
  ASSERT_EQ(2u, current.size());
  EXPECT_EQ(cookies[0], current[0].first);
  EXPECT_EQ(cookies[2], current[1].first);
  for (DWORD cookie : {cookies[0], cookies[2]}) EXPECT_EQ(S_OK, point->Unadvise(cookie));
}

}  // namespace
}  // namespace e2e
