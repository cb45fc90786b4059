#pragma once
// The Tricks object's state and its failure policy. The operations (listing/, items/) are functions
// over this state; the automation layer binds them to _Tricks.

#include <cstdint>
#include <memory>
#include <new>

#include "component/ports/item_desc.h"
#include "component/ports/object_factory.h"
#include "component/base/failures.h"
#include "component/base/outcome.h"
#include "component/base/value.h"
#include "component/ports/collection.h"
#include "component/files/file_system.h"

namespace pallwick {

class Tricks {
 public:
  Tricks(FileSystem& files, ObjectFactory& objects, ErrorEventSink& events)
      : files_(files), objects_(objects), events_(events) {}
  Tricks(const Tricks&) = delete;
  Tricks& operator=(const Tricks&) = delete;

  // Reference members. Reading one that is empty first gives it a new empty object, so every step
  // fetches the member afresh and honours what a client put in place (or cleared) in between.
  // SubDirList is private to the automation surface.
  std::shared_ptr<Collection> DirList() { return Fetch(dir_list_); }
  std::shared_ptr<Collection> FileList() { return Fetch(file_list_); }
  std::shared_ptr<Collection> SubDirList() { return Fetch(sub_dir_list_); }
  std::shared_ptr<ItemDesc> ThisItem();
  void SetDirList(std::shared_ptr<Collection> list) { dir_list_ = std::move(list); }
  void SetFileList(std::shared_ptr<Collection> list) { file_list_ = std::move(list); }
  void SetThisItem(std::shared_ptr<ItemDesc> item) { this_item_ = std::move(item); }

  // The record of the last failure; nothing clears it.
  std::int16_t error_num = 0;
  Text error_desc;
  Text error_src;

  FileSystem& Files() { return files_; }

  // Records a failure and raises ErrorEvent, which returns once every sink has. A number outside
  // -32768..32767 records nothing and throws EscapedFailure (an overflow). An operation that stops at
  // a failure records it so and then returns its default result.
  void Record(const ErrorRecord& failure);
  // Records the number and text of a failure without raising ErrorEvent; error_src keeps what it held.
  void RecordWithoutEvent(const ErrorRecord& failure);
  // How many ErrorEvents this object has raised: a sink runs only inside one.
  std::uint64_t ErrorEventsRaised() const { return error_events_; }

  // A step that calls a private operation: a failure escaping it is recorded here.
  template <class Step>
  void CallPrivate(Step&& step) {
    try {
      step();
    } catch (const EscapedFailure& escaped) {
      Record(escaped.failure);
    }
  }

  // A public operation. Memory running out anywhere in it is a failure like any other: recorded (7)
  // with its ErrorEvent, and the call ends there; what it added to the lists before stays, each
  // collection being left whole by a change that ran out. An overflow still escapes.
  template <class Step>
  void RunOperation(Step&& step) {
    bool out_of_memory = false;
    try {
      step();
    } catch (const std::bad_alloc&) {
      out_of_memory = true;  // recorded outside the handler, once what the step held is given back
    }
    if (out_of_memory) RecordOutOfMemory();
  }

  // Path-argument normalisation: the text form of `argument`, less one trailing "/" or "\", stored
  // back as text. When the text form fails, the failure is recorded and `argument` keeps its value.
  void NormalisePathArgument(Value& argument);

 private:
  void RecordOutOfMemory();

  std::shared_ptr<Collection> Fetch(std::shared_ptr<Collection>& member) {
    if (!member) member = objects_.NewCollection();
    return member;
  }

  FileSystem& files_;
  ObjectFactory& objects_;
  ErrorEventSink& events_;
  std::shared_ptr<Collection> dir_list_;
  std::shared_ptr<Collection> file_list_;
  std::shared_ptr<Collection> sub_dir_list_;
  std::shared_ptr<ItemDesc> this_item_;
  std::uint64_t error_events_ = 0;
};

// Removes one trailing "/" or "\" from `text` itself and answers the text as it then stands.
Text TrimSlash(Text& text);

// The failure of a count or position past its type's range.
ErrorRecord OverflowFailure();

}  // namespace pallwick
