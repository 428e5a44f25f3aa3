/*
 * Checks how JSON lines become input events and how bad scripts are refused. Most tests hand text
 * straight to Parse, with a file name that serves the error messages; the last goes through Load
 * with a real path. Each refusal must arrive as ml::ContentError, and the tests compare pieces of
 * its message.
 */
#include <gtest/gtest.h>

#include "app/InputScript.h"
#include "engine/core/ContentError.h"

namespace {

TEST(InputScript, ReadsFingersAndKeysSkippingCommentsAndBlankLines) {
  const auto script = app::InputScript::Parse(
      "# a tap and a key\n"
      "{\"frame\": 3, \"type\": \"down\", \"x\": 0.5, \"y\": 0.75}\n"
      "\n"
      "{\"frame\": 5, \"type\": \"up\", \"finger\": 0, \"x\": 0.5, \"y\": 0.75}\n"
      "{\"frame\": 9, \"type\": \"key_down\", \"key\": \"Space\"}\n",
      "tap.jsonl");
  // Five lines give three events, as the comment and the blank line leave no entry behind.
  ASSERT_EQ(script.events().size(), 3u);
  EXPECT_EQ(script.events()[0].frame, 3);
  EXPECT_DOUBLE_EQ(script.events()[0].y, 0.75);
  EXPECT_EQ(script.events()[1].type, app::ScriptEvent::Type::Up);
  EXPECT_EQ(script.events()[2].key, ml::Key::Space);
}

TEST(InputScript, BadLinesNameTheFileTheLineAndTheField) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"{\"frame\": 1, \"type\": \"down\", \"x\": 2, \"y\": 0}",
       "in.jsonl: line 1/x: expected a fraction"},
      {"\n{\"type\": \"up\", \"x\": 0, \"y\": 0}", "in.jsonl: line 2/frame"},
      {"{\"frame\": 1, \"type\": \"wiggle\"}", "line 1/type: expected down, move, up"},
      {"{\"frame\": 1, \"type\": \"key_down\", \"key\": \"Hyper\"}",
       "line 1/key: unknown key \"Hyper\""},
      {"{\"frame\": 4, \"type\": \"key_up\", \"key\": \"Space\"}\n{\"frame\": 2, \"type\": "
       "\"key_up\", \"key\": \"Space\"}",
       "line 2/frame: frames must not go backwards"},
      {"{frame: 1}", "line 1: not valid JSON"},
      // Wrong types are messages too, never a library exception.
      {"{\"frame\": 1, \"type\": 5}", "line 1/type: expected down, move, up"},
      {"{\"frame\": 1, \"type\": \"key_down\", \"key\": 3}", "line 1/key: unknown key"},
      {"{\"frame\": 1, \"type\": \"down\", \"x\": 0, \"y\": 0, \"finger\": \"a\"}",
       "line 1/finger: expected a finger"},
      {"{\"frame\": 1, \"type\": \"down\", \"x\": 0, \"y\": 0, \"finger\": 1.5}",
       "line 1/finger: expected a finger"},
      {"{\"frame\": 1e999}", "line 1: not valid JSON"},
  };
  for (const Case& c : cases) {
    try {
      app::InputScript::Parse(c.text, "in.jsonl");
      // Reached only if Parse did not throw; it records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const ml::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

TEST(InputScript, AFolderIsRefusedByName) {
  try {
    // The macro has to be a string literal, since it is joined to "/tests" at compile time.
    app::InputScript::Load(ML_SOURCE_DIR "/tests");
    ADD_FAILURE() << "a folder loaded as a script";
  } catch (const ml::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("/tests: /: cannot read the input script: not a file"),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
