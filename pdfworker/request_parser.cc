/*
 * Turns the request body into font settings, a list of conversion tasks and a terminate flag. The
 * body is first checked for zero bytes and for nesting, then parsed in place, and the children of
 * the root are applied in document order. Names and values travel as views into the body until
 * setText or the number reader turns them into values of their own. All ConvertPDF operations
 * share one task list, and the settings of each are merged into it only after all its children are
 * read.
 */
#include "pdfworker/request_parser.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <optional>
#include <string_view>

#include "pdfworker/leading_number.h"
#include "pdfworker/xml_depth.h"
#include "platform/strings.h"

namespace pdfworker {
namespace {

using Node = rapidxml::xml_node<char>;

// Real requests nest four levels deep.
constexpr size_t kMaxDepth = 64;

// Folds only ASCII letters, whatever the locale; other bytes must match exactly. Texts of
// different length are never equal.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

std::string_view nameOf(const Node& node) { return {node.name(), node.name_size()}; }

bool isElement(const Node& node, std::string_view name) {
  return node.type() == rapidxml::node_element && equalsIgnoringCase(nameOf(node), name);
}

// The value of an attribute whose name matches without regard to case.
std::optional<std::string_view> attribute(const Node& node, const char* name) {
  // Size 0 has RapidXML measure the name itself; false turns off case sensitivity.
  const auto* attr = node.first_attribute(name, 0, false);
  if (attr == nullptr) return std::nullopt;
  return std::string_view(attr->value(), attr->value_size());
}

// Stores a text setting; a value too long or not well-formed UTF-8 is
// ignored. False when it was too long.
bool setText(std::wstring* field, std::string_view value) {
  // Text that is not UTF-8 returns true, so that the caller does not take it for a length error.
  // In both failing cases the field keeps its earlier value.
  std::optional<std::wstring> text = platform::toWideStrict(value);
  if (!text) return true;
  // The length is taken after conversion, so it counts characters and not bytes: 259 fit, 260 do
  // not.
  if (text->size() > kMaxTextSettingLength) return false;
  *field = std::move(*text);
  return true;
}

// The text setting of a task that `name` names; null for any other setting.
std::wstring ConversionTask::*textFieldNamed(std::string_view name) {
  // A pointer to member lets the merge find the same field again from a stored setting name.
  if (equalsIgnoringCase(name, "SourceURL")) return &ConversionTask::sourceUrl;
  if (equalsIgnoringCase(name, "DestFile")) return &ConversionTask::destinationFile;
  if (equalsIgnoringCase(name, "BaseURL")) return &ConversionTask::baseUrl;
  return nullptr;
}

// Stores a text setting of a task; a value too long makes the task refused.
void setTaskText(std::wstring ConversionTask::*field, std::string_view name,
                 std::string_view value, ConversionTask* task) {
  if (setText(&(task->*field), value)) return;
  task->tooLongSetting = std::string(name);
  // The conversion cannot fail here: setText returns false only after it has succeeded.
  task->tooLongLength = platform::toWideStrict(value)->size();
}

// Both views point into the parsed body and must not outlive it.
struct Setting {
  std::string_view name;
  std::string_view value;
};

// The name and value of a Setting element; a Setting without one of them is
// ignored.
std::optional<Setting> settingOf(const Node& node) {
  if (!isElement(node, "Setting")) return std::nullopt;
  const std::optional<std::string_view> name = attribute(node, "name");
  const std::optional<std::string_view> value = attribute(node, "value");
  if (!name || !value) return std::nullopt;
  return Setting{*name, *value};
}

template <typename Apply>
void forEachSetting(const Node& parent, Apply apply) {
  for (const Node* child = parent.first_node(); child; child = child->next_sibling()) {
    if (std::optional<Setting> setting = settingOf(*child)) apply(*setting);
  }
}

// Of repeated settings the last usable one wins. The result of setText is dropped, since a font
// value too long is merely ignored.
void applyFontSetting(std::string_view name, std::string_view value, FontSettings* fonts) {
  if (equalsIgnoringCase(name, "customerFont")) {
    setText(&fonts->customerFonts, value);
  } else if (equalsIgnoringCase(name, "VarnoFont")) {
    setText(&fonts->makerFonts, value);
  } else if (equalsIgnoringCase(name, "SystemFont")) {
    setText(&fonts->systemFonts, value);
  }
}

void applyTaskSetting(std::string_view name, std::string_view value, ConversionTask* task) {
  struct NumberSetting {
    const char* name;
    int32_t ConversionTask::*field;
  };
  static constexpr NumberSetting kNumbers[] = {
      {"MarginLeft", &ConversionTask::leftMargin},   {"MarginRight", &ConversionTask::rightMargin},
      {"MarginTop", &ConversionTask::topMargin},     {"MarginBottom", &ConversionTask::bottomMargin},
      {"PageWidth", &ConversionTask::pageWidth},     {"PageHeight", &ConversionTask::pageHeight},
  };
  for (const NumberSetting& number : kNumbers) {
    if (equalsIgnoringCase(name, number.name)) {
      // Each number setting overwrites an earlier one, even with 0 when the value holds no number,
      // such as "none".
      task->*number.field = readLeadingNumber32(value);
      return;
    }
  }
  if (std::wstring ConversionTask::*field = textFieldNamed(name)) {
    setTaskText(field, name, value, task);
  } else if (equalsIgnoringCase(name, "Bookmarks")) {
    // Only TRUE changes the flag, but any value marks it as given. "TRUE" followed by "no"
    // therefore stays true.
    if (equalsIgnoringCase(value, "TRUE")) task->headerFooter = true;
    task->headerFooterGiven = true;
  } else if (name.find("Orientation") != std::string_view::npos) {
    // The name test above is a case-sensitive search for a part, so "PageOrientation" matches and
    // "orientation" does not. Any value but Landscape means portrait, and the last one wins.
    task->landscape = equalsIgnoringCase(value, "Landscape");
    task->landscapeGiven = true;
  }
}

// Operation-level settings fill in what a task left at its default.
void mergeOperationSettings(const ConversionTask& op, ConversionTask* task) {
  static constexpr std::pair<int32_t ConversionTask::*, int32_t> kNumbers[] = {
      {&ConversionTask::leftMargin, kDefaultLeftMargin},
      {&ConversionTask::rightMargin, kDefaultRightMargin},
      {&ConversionTask::topMargin, kDefaultTopMargin},
      {&ConversionTask::bottomMargin, kDefaultBottomMargin},
      {&ConversionTask::pageWidth, kDefaultPageWidth},
      {&ConversionTask::pageHeight, kDefaultPageHeight},
  };
  for (const auto& [field, fallback] : kNumbers) {
    // The default stands for "not given" on both sides. With a default top margin of 25 and 40 in
    // the operation, a task at 25 becomes 40 and a task at 30 stays.
    if (op.*field != fallback && task->*field == fallback) task->*field = op.*field;
  }
  // The flags need their own "given" marks, because false is also a value a task can ask for.
  if (!task->headerFooterGiven) task->headerFooter = op.headerFooter;
  if (!task->landscapeGiven) task->landscape = op.landscape;
  for (std::wstring ConversionTask::*text :
       {&ConversionTask::sourceUrl, &ConversionTask::destinationFile, &ConversionTask::baseUrl}) {
    if ((task->*text).empty()) task->*text = op.*text;
  }
  // A value refused for its length refuses the tasks that would have taken it.
  if (task->tooLongSetting.empty() && !op.tooLongSetting.empty() &&
      (task->*textFieldNamed(op.tooLongSetting)).empty()) {
    // The lookup in the condition cannot give null: tooLongSetting is only ever set to a name that
    // textFieldNamed has matched.
    task->tooLongSetting = op.tooLongSetting;
    task->tooLongLength = op.tooLongLength;
  }
}

// Settings directly under the operation gather in `op`. They are merged after the loop because
// they may also follow the tasks they apply to.
void applyConvertOperation(const Node& operation, std::vector<ConversionTask>* tasks) {
  ConversionTask op;
  for (const Node* child = operation.first_node(); child; child = child->next_sibling()) {
    if (isElement(*child, "PDFTask")) {
      // The reference is used only until the next emplace_back, which may move the tasks.
      ConversionTask& task = tasks->emplace_back();
      forEachSetting(*child, [&](const Setting& s) { applyTaskSetting(s.name, s.value, &task); });
    } else if (std::optional<Setting> s = settingOf(*child)) {
      applyTaskSetting(s->name, s->value, &op);
    }
  }
  if (!tasks->empty()) {
    // This covers the whole list, including tasks of earlier operations. An operation without a
    // PDFTask becomes a task itself only while the list is still empty.
    for (ConversionTask& task : *tasks) mergeOperationSettings(op, &task);
  } else if (!op.sourceUrl.empty() && !op.destinationFile.empty()) {
    tasks->push_back(std::move(op));
  }
}

}  // namespace

bool parseRequest(std::string body, PdfRequest* request) {
  *request = PdfRequest();
  // The parser stops at the first zero, so anything behind one in the body would go unread without
  // an error.
  if (body.find('\0') != std::string::npos) return false;
  // A byte order mark is skipped by the parser, and so by the measure.
  if (measureNesting(body, kMaxDepth).depth > kMaxDepth) return false;

  body.push_back('\0');  // the parser works in place up to a terminating zero
  // The nodes point into `body`, so whatever the request keeps must be copied out before this
  // function returns.
  rapidxml::xml_document<char> document;
  try {
    document.parse<0>(body.data());
  } catch (const rapidxml::parse_error&) {
    return false;
  }
  const Node* root = document.first_node();
  // A body with only a declaration or a comment parses without error but leaves no node.
  if (root == nullptr || root->type() != rapidxml::node_element) return false;

  for (const Node* child = root->first_node(); child; child = child->next_sibling()) {
    if (!isElement(*child, "PDFOperation")) continue;
    const std::optional<std::string_view> name = attribute(*child, "name");
    if (!name) continue;
    // Operation names are compared exactly, unlike element and attribute names.
    if (*name == "InitialisePDF") {
      forEachSetting(*child, [&](const Setting& s) { applyFontSetting(s.name, s.value, &request->fonts); });
    } else if (*name == "ConvertPDF") {
      applyConvertOperation(*child, &request->tasks);
    } else if (*name == "Terminate") {
      // Only a flag is set; operations after this one are still read.
      request->terminate = true;
    }
  }
  return true;
}

}  // namespace pdfworker
