/*
 * Picks the agent's sentences by searching the text for fixed key phrases. ForText tries farewell,
 * name and time first, then the small-talk table, and at last echoes the text, so there is always
 * a reply. A reply only describes what to say; its farewell flag tells the caller to leave
 * afterwards.
 */
#include "devserver/agent/AgentReplies.h"

#include <ctime>

#include "platform/text/UnicodeText.h"

namespace devserver {

namespace {

struct Rule {
  std::vector<std::string_view> keys;
  AgentReplies::Reply reply;
};

bool ContainsAny(std::string_view text, const std::vector<std::string_view>& keys) {
  for (std::string_view key : keys) {
    if (text.find(key) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

// Checked in order: the first rule with a key in the text answers it.
const std::vector<Rule>& SmallTalk() {
  // "你好吗" contains "你好", so its rule has to stand before the greeting or it would never be
  // reached. The table is built once, on the first call.
  static const std::vector<Rule> rules = {
      {{"你好吗", "最近怎么样", "过得好吗"}, {{"我很好，谢谢关心！", "你最近怎么样？"}}},
      {{"你好", "您好", "嗨", "哈喽", "早上好", "晚上好"},
       {{"你好呀！", "很高兴见到你，今天想聊点什么？"}}},
      {{"谢谢", "多谢"}, {{"不客气！", "能帮上你我很开心。"}}},
      {{"累", "困"}, {{"辛苦啦。", "记得休息一下，喝杯水吧。"}}},
      {{"天气"}, {{"我看不到窗外呢。", "你那边天气怎么样？"}}},
      {{"开心", "高兴"}, {{"真为你高兴！", "说说发生了什么好事吧。"}}},
      {{"难过", "伤心"}, {{"抱抱你。", "愿意的话，可以跟我说说。"}}},
  };
  return rules;
}

std::string TimeOfDay(int64_t nowMilliseconds) {
  const std::time_t seconds = static_cast<std::time_t>(nowMilliseconds / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[64];
  // Uses the machine's time zone. Only the minutes are padded: five past nine reads "现在是9点05分。".
  std::snprintf(text, sizeof text, "现在是%d点%02d分。", local.tm_hour, local.tm_min);
  return text;
}

}  // namespace

AgentReplies::Reply AgentReplies::ForText(std::string_view text, int64_t nowMilliseconds) {
  // Comes first so that a goodbye wins over other keys: "你好，再见" ends the conversation instead of
  // greeting.
  if (ContainsAny(text, {"再见", "拜拜"})) {
    return {{"好的，再见！期待下次和你聊天。"}, true};
  }
  if (ContainsAny(text, {"你叫什么", "你的名字", "你是谁"})) {
    return {{std::string("我叫") + kName + "。", "是陪你聊天的伙伴。"}};
  }
  if (ContainsAny(text, {"几点", "时间"})) {
    return {{TimeOfDay(nowMilliseconds)}};
  }
  for (const Rule& rule : SmallTalk()) {
    if (ContainsAny(text, rule.keys)) {
      return rule.reply;
    }
  }
  return {{"你说：“" + platform::UnicodeText::Trim(text) + "”。", "我在认真听呢。"}};
}

AgentReplies::Reply AgentReplies::ForSpeech() {
  return {{"嗯，我在听。", "你说的我都记下了。"}};
}

AgentReplies::Reply AgentReplies::Onboarding() {
  return {{std::string("你好，我是") + kName + "！", "很高兴认识你，以后我会一直陪着你。",
           "想聊天的时候，随时来找我吧。"}};
}

}  // namespace devserver
