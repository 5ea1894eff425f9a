// The store's values a writer depends on besides each entity's own: the
// host's current attributes (where the attribute cache starts from, and the
// closing layer group and layer), whether widths are written at all, and the
// encoding of the output. A walk that reads one store and writes through
// another (ReadAlong.h) gives its writer these values. Internal to the
// library; not installed.
//
// They are listed once, in kWriterFields: copying, applying and comparing
// follow the table, so a store field the writer starts to depend on is added
// there and nowhere else.
#pragma once

#include <cstddef>
#include <tuple>
#include <utility>

#include "exchange/CadExchange.h"

// clang-format off
inline constexpr auto kWriterFields = std::tuple{
    // Only the closing records use these two: they count at the end alone.
    &TCadData::CurLGrp, &TCadData::CurLay,
    &TCadData::CurCol, &TCadData::CurLtp, &TCadData::CurWid,
    &TCadData::CurMjs, &TCadData::CurMjsW, &TCadData::CurMjsH, &TCadData::CurMjsD, &TCadData::CurMjsC,
    &TCadData::CurFont,
    &TCadData::WidF,
    // The encoding: the reader sets these fields only at its end (Of).
    &TCadData::MojiCode, &TCadData::MojiBom,
};
// clang-format on

class TCadWriterSettings {
 public:
  TCadWriterSettings() = default;

  // store's values, the encoding as the reading will leave it: utf8
  // (MojiCode), with the mark (MojiBom).
  static TCadWriterSettings Of(const TCadData& store, bool utf8, bool mark) {
    TCadWriterSettings s;
    Each([&](auto field, auto& value) { value = store.*field; }, s.values_, kAll);
    std::get<kUtf8>(s.values_) = utf8;
    std::get<kMark>(s.values_) = mark;
    return s;
  }
  // Gives a writer these values.
  void ApplyTo(TCadData& writer) const {
    Each([&](auto field, const auto& value) { writer.*field = value; }, values_, kAll);
  }
  // Whether a walk written with these values writes what one with other's
  // would, the closing layer group and layer aside.
  bool WritesAs(const TCadWriterSettings& other) const { return SameFrom(other, kWritten); }

 private:
  // The fields' values, in the table's order and types.
  template <class>
  struct ValueOf;
  template <class T>
  struct ValueOf<T TCadData::*> {
    using type = T;
  };
  using Values = decltype(std::apply(
      [](auto... field) { return std::tuple<typename ValueOf<decltype(field)>::type...>{}; }, kWriterFields));
  static constexpr std::size_t kCount = std::tuple_size_v<Values>;

  // The closing layer group and layer first, the encoding last.
  static constexpr std::size_t kWrittenFrom = 2;
  static constexpr std::size_t kUtf8 = kCount - 2, kMark = kCount - 1;
  static_assert(std::get<0>(kWriterFields) == &TCadData::CurLGrp &&
                std::get<1>(kWriterFields) == &TCadData::CurLay);
  static_assert(std::get<kUtf8>(kWriterFields) == &TCadData::MojiCode &&
                std::get<kMark>(kWriterFields) == &TCadData::MojiBom);
  static constexpr auto kAll = std::make_index_sequence<kCount>{};
  static constexpr auto kWritten = std::make_index_sequence<kCount - kWrittenFrom>{};

  // f(field, value) for every field.
  template <class F, class V, std::size_t... I>
  static void Each(F&& f, V& values, std::index_sequence<I...>) {
    (f(std::get<I>(kWriterFields), std::get<I>(values)), ...);
  }
  // Whether the values from kWrittenFrom on equal other's.
  template <std::size_t... I>
  bool SameFrom(const TCadWriterSettings& other, std::index_sequence<I...>) const {
    return ((std::get<kWrittenFrom + I>(values_) == std::get<kWrittenFrom + I>(other.values_)) && ...);
  }

  Values values_{};
};
