/*
 * Converts between YAML text and a tree of immutable, shared Values, using libyaml's event parser
 * and emitter. Reading feeds each parser event into DocumentBuilder, which keeps a stack of open
 * sequences and mappings and resolves plain scalars to null, boolean, number or text. It also
 * turns an alias into the same shared pointer as its anchor, and it accepts one document of
 * bounded depth. Writing first counts how often each Value address is reached, then emits events
 * so that a shared value gets an anchor once and aliases after, and picks a scalar style for each
 * text so that it reads back as the same text. The decode helpers at the end give typed access to
 * a parsed mapping and throw DecodeError naming the key and the kind found.
 */
#include "Config/Yaml.hpp"

#include <yaml.h>

#include <ostream>
#include <sstream>

#include "Config/TextFile.hpp"

namespace tavren::config {
namespace {
// --- Plain scalar resolution ------------------------------------------------------------------

bool isOneOf(std::string_view text, std::initializer_list<std::string_view> words) {
    for (auto word : words)
        if (text == word) return true;
    return false;
}

// The empty text is one of the null words, so an empty plain scalar, such as a key with nothing
// after its colon, reads as null.
bool isNullWord(std::string_view text) { return isOneOf(text, {"", "~", "null", "Null", "NULL"}); }

std::optional<bool> boolWord(std::string_view text) {
    // Words are matched exactly, so only these spellings count: "yes" and "ON" give true, but
    // "yEs" stays a text.
    if (isOneOf(text, {"y", "Y", "yes", "Yes", "YES", "on", "On", "ON", "true", "True", "TRUE"})) return true;
    if (isOneOf(text, {"n", "N", "no", "No", "NO", "off", "Off", "OFF", "false", "False", "FALSE"})) return false;
    return std::nullopt;
}

// Order matters: null words are tried first, then the boolean words, then numbers, and anything
// left is text. So "~" gives null, "off" gives false and "hello" gives the text hello.
ValuePtr resolvePlain(std::string_view text) {
    if (isNullWord(text)) return makeNull();
    if (auto flag = boolWord(text)) return makeBool(*flag);
    if (auto number = Number::parse(text)) return makeNumber(std::move(*number));
    return makeText(std::string(text));
}

/// Whether a plain scalar with this text reads back as the text itself.
bool readsBackAsText(std::string_view text) {
    // The writer uses this to decide whether a text may go out plain. A text such as "no" or
    // "null" would come back as a boolean or null, so it must be quoted; a lone "*" is sent to
    // quotes as well.
    return !isNullWord(text) && !boolWord(text) && !Number::parse(text) && text != "*";
}

// --- Reading ------------------------------------------------------------------------------------

struct ParserHandle {
    yaml_parser_t parser;
    // If initialisation fails the constructor throws, so the destructor never runs and
    // yaml_parser_delete is called only on a parser that was initialised.
    ParserHandle() {
        if (!yaml_parser_initialize(&parser)) throw YamlError("could not start the YAML reader");
    }
    ~ParserHandle() { yaml_parser_delete(&parser); }
    ParserHandle(const ParserHandle&) = delete;
    ParserHandle& operator=(const ParserHandle&) = delete;
};

// Frees a libyaml event only once the parser has filled it, so an event from a failed parse is
// never deleted.
struct EventHandle {
    yaml_event_t event{};
    bool filled = false;
    ~EventHandle() {
        if (filled) yaml_event_delete(&event);
    }
};

/// The next character of the input at `at` in its encoding, and its length in bytes. The input before a
/// reader error is valid, so only a character cut short by the end of the input is met here.
std::pair<char32_t, std::size_t> characterAt(std::string_view bytes, std::size_t at, yaml_encoding_t encoding) {
    // Bytes past the end read as zero, so a character cut short still yields a value without
    // reading past the input.
    const auto byte = [&](std::size_t k) -> unsigned {
        return at + k < bytes.size() ? static_cast<unsigned char>(bytes[at + k]) : 0U;
    };
    if (encoding == YAML_UTF16LE_ENCODING || encoding == YAML_UTF16BE_ENCODING) {
        const auto unit = [&](std::size_t k) {
            // Builds a UTF-16 unit from two bytes in the input's byte order.
            return encoding == YAML_UTF16LE_ENCODING ? byte(k) | byte(k + 1) << 8 : byte(k) << 8 | byte(k + 1);
        };
        const unsigned first = unit(0);
        // A high surrogate joins the unit that follows it. For 0xD83D followed by 0xDE00 the code
        // is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, four bytes long.
        if (first >= 0xD800 && first < 0xDC00) return {0x10000 + ((first - 0xD800) << 10) + (unit(2) - 0xDC00), 4};
        return {first, 2};
    }
    const unsigned lead = byte(0);
    // The lead byte gives the length: below 0x80 one byte, below 0xE0 two, below 0xF0 three,
    // otherwise four.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Keeps the lead byte's payload bits. For example, 0xC3 0xA9 gives length 2, then 0xC3 & 0x1F
    // = 3, then 3 << 6 | 0x29 = 0xE9.
    char32_t c = length == 1 ? lead : lead & (0x3FU >> (length - 1));
    for (std::size_t k = 1; k < length; ++k) c = c << 6 | (byte(k) & 0x3FU);
    return {c, length};
}

/// Where a reader error lies. libyaml gives only the byte offset of the bad input for these, so the
/// characters and line breaks before it are counted here as libyaml counts them in its own marks: a byte
/// order mark is no character, "\r\n" is one line break, and so are NEL, LS and PS.
yaml_mark_t markAtOffset(std::string_view bytes, std::size_t offset) {
    // A byte order mark picks the encoding and is skipped; without one, the input is taken as
    // UTF-8.
    yaml_encoding_t encoding = YAML_UTF8_ENCODING;
    std::size_t at = 0;
    if (bytes.starts_with("\xFF\xFE")) {
        encoding = YAML_UTF16LE_ENCODING;
        at = 2;
    } else if (bytes.starts_with("\xFE\xFF")) {
        encoding = YAML_UTF16BE_ENCODING;
        at = 2;
    } else if (bytes.starts_with("\xEF\xBB\xBF")) {
        at = 3;
    }
    yaml_mark_t mark{};
    bool afterCarriageReturn = false;
    // Stops at the offset or at the end of the input, whichever comes first, so an offset past the
    // end counts the whole input.
    while (at < std::min(offset, bytes.size())) {
        const auto [c, length] = characterAt(bytes, at, encoding);
        at += length;
        ++mark.index;
        const bool lineFeedEndingABreak = c == U'\n' && afterCarriageReturn;
        afterCarriageReturn = c == U'\r';
        if (lineFeedEndingABreak) continue;
        if (c == U'\r' || c == U'\n' || c == 0x85 || c == 0x2028 || c == 0x2029) {
            ++mark.line;
            mark.column = 0;
        } else {
            ++mark.column;
        }
    }
    return mark;
}

/// libyaml's description of the problem and its context, then where it lies: the character's place in the
/// input, its line and its column, each counted from 1.
std::string describeParserError(const yaml_parser_t& parser, std::string_view bytes) {
    std::ostringstream out;
    out << "invalid YAML: " << (parser.problem ? parser.problem : "unknown problem");
    if (parser.context) out << " " << parser.context;
    // A memory error carries no useful place, so no position is added.
    if (parser.error == YAML_MEMORY_ERROR) return out.str();
    const yaml_mark_t mark =
        parser.error == YAML_READER_ERROR ? markAtOffset(bytes, parser.problem_offset) : parser.problem_mark;
    out << " at character " << mark.index + 1 << " (line " << mark.line + 1 << ", column " << mark.column + 1 << ")";
    return out.str();
}

std::string anchorOf(const yaml_char_t* anchor) {
    // libyaml gives a null pointer for a node without an anchor. That becomes the empty name,
    // which remember ignores.
    return anchor ? std::string(reinterpret_cast<const char*>(anchor)) : std::string();
}

/// A sequence or mapping under construction.
struct Frame {
    // Only one of items and entries is used, as chosen by isMapping; pendingKey holds a mapping
    // key until its value arrives.
    bool isMapping = false;
    std::string anchor;
    Sequence items;
    Mapping entries;
    std::optional<std::string> pendingKey;
};

// Builds the tree from parser events. open and close follow the collection starts and ends, add
// places each finished value, and remember and alias keep anchors by name.
class DocumentBuilder {
public:
    /// Adds a finished value where it belongs; `keyText` is a scalar's own text, for use as a key.
    void add(ValuePtr value, std::optional<std::string> keyText) {
        if (stack_.empty()) {
            root_ = std::move(value);
            return;
        }
        Frame& top = stack_.back();
        // In a sequence every value is an item, appended in order.
        if (!top.isMapping) {
            top.items.push_back(std::move(value));
        } else if (!top.pendingKey) {
            // A key that came without its own text (an alias or a closed collection) is accepted
            // only if its value is a text; any other value throws.
            if (!keyText) {
                if (const auto* text = std::get_if<std::string>(&value->data)) keyText = *text;
                else throw YamlError("invalid YAML: a mapping key must be a scalar");
            }
            top.pendingKey = std::move(keyText);
        } else {
            // A repeated key replaces the earlier value in place (see Mapping::set), so the last
            // value wins but the key keeps its first position.
            top.entries.set(std::move(*top.pendingKey), std::move(value));
            top.pendingKey.reset();
        }
    }
    void open(bool isMapping, std::string anchor) {
        // At most maxYamlDepth collections may be open at once; opening one more throws.
        if (stack_.size() >= static_cast<std::size_t>(maxYamlDepth))
            throw YamlError("invalid YAML: the document is nested deeper than " + std::to_string(maxYamlDepth) +
                            " levels");
        stack_.push_back(Frame{isMapping, std::move(anchor), {}, {}, {}});
    }
    void close() {
        // The frame is moved out before popping, since pop_back destroys it.
        Frame frame = std::move(stack_.back());
        stack_.pop_back();
        ValuePtr value = frame.isMapping ? makeMapping(std::move(frame.entries)) : makeSequence(std::move(frame.items));
        // The anchor is recorded only now, when the collection is complete. So an alias inside the
        // collection to the collection's own anchor is not found and throws as unknown.
        remember(frame.anchor, value);
        // The finished collection then goes into its parent, or becomes the root.
        add(std::move(value), std::nullopt);
    }
    void remember(const std::string& anchor, const ValuePtr& value) {
        // A later anchor with the same name replaces the earlier one, so an alias refers to the
        // nearest preceding definition.
        if (!anchor.empty()) anchors_[anchor] = value;
    }
    // Returns the very same pointer, so the value is shared rather than built again; the writer
    // later sees the sharing and writes an anchor.
    [[nodiscard]] ValuePtr alias(const std::string& anchor) const {
        const auto found = anchors_.find(anchor);
        if (found == anchors_.end()) throw YamlError("invalid YAML: unknown anchor \"" + anchor + "\"");
        return found->second;
    }
    // An empty stream yields null rather than no value.
    [[nodiscard]] ValuePtr root() const { return root_ ? root_ : makeNull(); }

private:
    std::vector<Frame> stack_;
    std::unordered_map<std::string, ValuePtr> anchors_;
    ValuePtr root_;
};

ValuePtr scalarValue(const yaml_event_t& event) {
    const auto& scalar = event.data.scalar;
    std::string text(reinterpret_cast<const char*>(scalar.value), scalar.length);
    // The explicit string tag forces text even for a plain scalar, as in !!str 10.
    const bool taggedText =
        scalar.tag && std::string_view(reinterpret_cast<const char*>(scalar.tag)) == YAML_STR_TAG;
    // Quoted and block scalars are always text, so '10' stays a text while a plain 10 is resolved.
    if (scalar.style != YAML_PLAIN_SCALAR_STYLE || taggedText) return makeText(std::move(text));
    return resolvePlain(text);
}

// --- Writing ------------------------------------------------------------------------------------

struct EmitterHandle {
    yaml_emitter_t emitter;
    EmitterHandle() {
        if (!yaml_emitter_initialize(&emitter)) throw YamlError("could not start the YAML writer");
    }
    ~EmitterHandle() { yaml_emitter_delete(&emitter); }
    EmitterHandle(const EmitterHandle&) = delete;
    EmitterHandle& operator=(const EmitterHandle&) = delete;
};

// The write handler libyaml calls with each chunk of output: 1 reports success, and 0 reports a
// write failure, which makes the emitter call fail.
int appendOutput(void* data, unsigned char* buffer, size_t size) noexcept {
    // Called by libyaml: nothing may be thrown through it.
    try {
        static_cast<std::string*>(data)->append(reinterpret_cast<const char*>(buffer), size);
        return 1;
    } catch (...) {
        return 0;
    }
}

bool holdsUnfoldableBreak(std::string_view text) {
    // Carriage returns and the Unicode line breaks would come back as plain line feeds from a
    // block or single-quoted scalar; only double quotes keep them.
    return text.find('\r') != std::string_view::npos || text.find("\xC2\x85") != std::string_view::npos ||
           text.find("\xE2\x80\xA8") != std::string_view::npos || text.find("\xE2\x80\xA9") != std::string_view::npos;
}

yaml_scalar_style_t styleForText(std::string_view text) {
    // An empty plain scalar would read back as null, so it is single-quoted.
    if (text.empty()) return YAML_SINGLE_QUOTED_SCALAR_STYLE;
    if (holdsUnfoldableBreak(text)) return YAML_DOUBLE_QUOTED_SCALAR_STYLE;
    // A line feed alone survives a literal block, so multi-line text goes out in block form.
    if (text.find('\n') != std::string_view::npos) return YAML_LITERAL_SCALAR_STYLE;
    // Texts such as "true" or "~" are quoted so that they read back as texts.
    if (!readsBackAsText(text)) return YAML_SINGLE_QUOTED_SCALAR_STYLE;
    // libyaml itself quotes a text that YAML cannot hold plain.
    return YAML_PLAIN_SCALAR_STYLE;
}

class Writer {
public:
    // Unicode output keeps non-ASCII characters as they are, width -1 turns off line wrapping, and
    // breaks are single line feeds with two-space indentation.
    explicit Writer(std::string& output) {
        yaml_emitter_set_output(&handle_.emitter, appendOutput, &output);
        yaml_emitter_set_unicode(&handle_.emitter, 1);
        yaml_emitter_set_width(&handle_.emitter, -1);
        yaml_emitter_set_indent(&handle_.emitter, 2);
        yaml_emitter_set_break(&handle_.emitter, YAML_LN_BREAK);
    }
    void document(const Value& root) {
        // Uses are counted over the whole tree first, so a shared value already knows to take an
        // anchor the first time it is written.
        countUses(root);
        yaml_event_t event;
        yaml_stream_start_event_initialize(&event, YAML_UTF8_ENCODING);
        emit(event);
        // The document start and end are marked implicit, so no explicit document markers are
        // asked for.
        yaml_document_start_event_initialize(&event, nullptr, nullptr, nullptr, 1);
        emit(event);
        node(root);
        yaml_document_end_event_initialize(&event, 1);
        emit(event);
        yaml_stream_end_event_initialize(&event);
        emit(event);
    }

private:
    void emit(yaml_event_t& event) {
        if (!yaml_emitter_emit(&handle_.emitter, &event))
            throw YamlError(std::string("could not write YAML: ") +
                            (handle_.emitter.problem ? handle_.emitter.problem : "unknown problem"));
    }
    /// Counts how often each value is reached, visiting what it holds once, so a value that is
    /// shared (an alias when read) is written once with an anchor and then as aliases.
    void countUses(const Value& value) {
        // Keyed by address: two equal values built separately count once each, and only the same
        // shared Value counts twice. A value's contents are visited only on its first use.
        if (++uses_[&value] > 1) return;
        if (const auto* items = std::get_if<Sequence>(&value.data))
            for (const auto& item : *items) countUses(*item);
        if (const auto* mapping = std::get_if<Mapping>(&value.data))
            for (const auto& entry : mapping->entries()) countUses(*entry.second);
    }
    void scalar(std::string_view text, yaml_scalar_style_t style, yaml_char_t* anchor = nullptr) {
        yaml_event_t event;
        // libyaml checks the text here: it refuses anything that is not UTF-8.
        if (!yaml_scalar_event_initialize(&event, anchor, nullptr,
                                          reinterpret_cast<yaml_char_t*>(const_cast<char*>(text.data())),
                                          static_cast<int>(text.size()), 1, 1, style))
            throw YamlError("could not write YAML: a text is not valid UTF-8");
        emit(event);
    }
    void node(const Value& value) {
        yaml_char_t* anchor = nullptr;
        std::string anchorName;
        // A shared value is written in full with an anchor the first time, then as an alias each
        // later time.
        if (uses_[&value] > 1) {
            const auto known = anchors_.find(&value);
            if (known != anchors_.end()) {
                yaml_event_t event;
                yaml_alias_event_initialize(&event, reinterpret_cast<yaml_char_t*>(known->second.data()));
                emit(event);
                return;
            }
            // Anchors are named a1, a2 and so on, in the order shared values are first written.
            anchorName = "a" + std::to_string(anchors_.size() + 1);
            // The anchor points into the string stored in the map. unordered_map keeps its
            // elements in place when it grows, so this pointer stays valid while nested values add
            // anchors of their own.
            anchor = reinterpret_cast<yaml_char_t*>(anchors_.emplace(&value, anchorName).first->second.data());
        }
        std::visit(
            [this, anchor](const auto& data) {
                using T = std::decay_t<decltype(data)>;
                if constexpr (std::is_same_v<T, Null>) {
                    // null, true and false are among the reader's plain words; a number goes out
                    // as its own text.
                    scalar("null", YAML_PLAIN_SCALAR_STYLE, anchor);
                } else if constexpr (std::is_same_v<T, bool>) {
                    scalar(data ? "true" : "false", YAML_PLAIN_SCALAR_STYLE, anchor);
                } else if constexpr (std::is_same_v<T, Number>) {
                    scalar(data.text(), YAML_PLAIN_SCALAR_STYLE, anchor);
                } else if constexpr (std::is_same_v<T, std::string>) {
                    scalar(data, styleForText(data), anchor);
                } else if constexpr (std::is_same_v<T, Sequence>) {
                    yaml_event_t event;
                    yaml_sequence_start_event_initialize(&event, anchor, nullptr, 1, YAML_BLOCK_SEQUENCE_STYLE);
                    emit(event);
                    for (const auto& item : data) node(*item);
                    yaml_sequence_end_event_initialize(&event);
                    emit(event);
                } else {
                    yaml_event_t event;
                    yaml_mapping_start_event_initialize(&event, anchor, nullptr, 1, YAML_BLOCK_MAPPING_STYLE);
                    emit(event);
                    for (const auto& [key, item] : data.entries()) {
                        // Keys are written without anchors and under the same style rule as texts,
                        // so a key "yes" is quoted.
                        scalar(key, styleForText(key));
                        node(*item);
                    }
                    yaml_mapping_end_event_initialize(&event);
                    emit(event);
                }
            },
            value.data);
    }

    EmitterHandle handle_;
    // Both maps are keyed by Value address, matching how countUses and node look values up.
    std::unordered_map<const Value*, int> uses_;
    std::unordered_map<const Value*, std::string> anchors_;
};

// Each kind with its article, and null bare, for messages such as "found a mapping".
const char* withArticle(Kind kind) {
    switch (kind) {
        case Kind::Mapping: return "a mapping";
        case Kind::Sequence: return "a sequence";
        case Kind::Text: return "a text";
        case Kind::Number: return "a number";
        case Kind::Boolean: return "a boolean";
        case Kind::Null: return "null";
    }
    return "";
}

// For example, keyPrefix("size") gives key "size": , the start of each decode error about that
// key.
std::string keyPrefix(std::string_view key) { return "key \"" + std::string(key) + "\": "; }
}  // namespace

// --- Model --------------------------------------------------------------------------------------

const Value* Mapping::find(std::string_view key) const {
    // index_ maps each key to its position in entries_, so lookup is by hash while the entries
    // keep insertion order. The pointer returned is owned by the mapping.
    const auto found = index_.find(std::string(key));
    return found == index_.end() ? nullptr : entries_[found->second].second.get();
}

void Mapping::set(std::string key, ValuePtr value) {
    const auto found = index_.find(key);
    if (found != index_.end()) {
        entries_[found->second].second = std::move(value);
        return;
    }
    // A new key is indexed at the position it is about to take, then appended.
    index_.emplace(key, entries_.size());
    entries_.emplace_back(std::move(key), std::move(value));
}

// Order-sensitive: the same entries in another order compare unequal. Values are compared by what
// their pointers point to.
bool operator==(const Mapping& a, const Mapping& b) {
    if (a.entries_.size() != b.entries_.size()) return false;
    for (std::size_t i = 0; i < a.entries_.size(); ++i) {
        if (a.entries_[i].first != b.entries_[i].first) return false;
        if (!(*a.entries_[i].second == *b.entries_[i].second)) return false;
    }
    return true;
}

bool operator==(const Value& a, const Value& b) {
    // The same object is equal at once, which makes a value shared under many aliases cheap to
    // compare.
    if (&a == &b) return true;
    if (a.data.index() != b.data.index()) return false;
    // Sequences hold pointers, so comparing them directly would compare addresses; instead the
    // items are compared by what they point to.
    if (const auto* items = std::get_if<Sequence>(&a.data)) {
        const auto& other = std::get<Sequence>(b.data);
        if (items->size() != other.size()) return false;
        for (std::size_t i = 0; i < items->size(); ++i)
            if (!(*(*items)[i] == *other[i])) return false;
        return true;
    }
    // Other kinds use the variant's own equality, which for a mapping uses the operator above.
    return a.data == b.data;
}

Kind kindOf(const Value& value) {
    return std::visit(
        [](const auto& data) {
            using T = std::decay_t<decltype(data)>;
            if constexpr (std::is_same_v<T, Null>) return Kind::Null;
            else if constexpr (std::is_same_v<T, bool>) return Kind::Boolean;
            else if constexpr (std::is_same_v<T, Number>) return Kind::Number;
            else if constexpr (std::is_same_v<T, std::string>) return Kind::Text;
            else if constexpr (std::is_same_v<T, Sequence>) return Kind::Sequence;
            else return Kind::Mapping;
        },
        value.data);
}

// Kind names without an article, for where the kind stands alone.
const char* nameOf(Kind kind) {
    switch (kind) {
        case Kind::Mapping: return "mapping";
        case Kind::Sequence: return "sequence";
        case Kind::Text: return "text";
        case Kind::Number: return "number";
        case Kind::Boolean: return "boolean";
        case Kind::Null: return "null";
    }
    return "";
}

// Every value is built as a shared const Value, so a tree can share subtrees and nothing changes a
// value after it is made.
ValuePtr makeNull() { return std::make_shared<const Value>(Value{Null{}}); }
ValuePtr makeBool(bool value) { return std::make_shared<const Value>(Value{value}); }
ValuePtr makeNumber(Number value) { return std::make_shared<const Value>(Value{std::move(value)}); }
ValuePtr makeText(std::string value) { return std::make_shared<const Value>(Value{std::move(value)}); }
ValuePtr makeSequence(Sequence items) { return std::make_shared<const Value>(Value{std::move(items)}); }
ValuePtr makeMapping(Mapping entries) { return std::make_shared<const Value>(Value{std::move(entries)}); }

std::ostream& operator<<(std::ostream& out, const Value& value) {
    try {
        // A value that cannot be written, such as a text that is not valid UTF-8, prints as a
        // placeholder naming its kind instead of throwing.
        return out << emitYaml(value);
    } catch (const YamlError&) {
        return out << "<" << nameOf(kindOf(value)) << " that cannot be written>";
    }
}

// --- Reading ------------------------------------------------------------------------------------

ValuePtr parseYaml(std::string_view bytes) {
    ParserHandle handle;
    yaml_parser_set_input_string(&handle.parser, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    DocumentBuilder builder;
    int documents = 0;
    for (;;) {
        // A fresh event each turn; its destructor frees what libyaml allocated for it, also when
        // the loop leaves by a throw.
        EventHandle current;
        if (!yaml_parser_parse(&handle.parser, &current.event))
            throw YamlError(describeParserError(handle.parser, bytes));
        current.filled = true;
        const yaml_event_t& event = current.event;
        switch (event.type) {
            case YAML_STREAM_END_EVENT: return builder.root();
            case YAML_DOCUMENT_START_EVENT:
                // The second document start is refused, so a file may hold one document at most.
                if (++documents > 1) throw YamlError("invalid YAML: the file holds more than one document");
                break;
            // An alias adds the anchored value itself with no key text; as a key it is accepted
            // only if it is a text.
            case YAML_ALIAS_EVENT: builder.add(builder.alias(anchorOf(event.data.alias.anchor)), std::nullopt); break;
            case YAML_SCALAR_EVENT: {
                ValuePtr value = scalarValue(event);
                // A scalar's anchor is recorded before the scalar is placed. Its raw text is kept
                // as key text, so a key such as true or 1 becomes the text key.
                builder.remember(anchorOf(event.data.scalar.anchor), value);
                builder.add(std::move(value), std::string(reinterpret_cast<const char*>(event.data.scalar.value),
                                                          event.data.scalar.length));
                break;
            }
            case YAML_SEQUENCE_START_EVENT: builder.open(false, anchorOf(event.data.sequence_start.anchor)); break;
            case YAML_MAPPING_START_EVENT: builder.open(true, anchorOf(event.data.mapping_start.anchor)); break;
            case YAML_SEQUENCE_END_EVENT:
            case YAML_MAPPING_END_EVENT: builder.close(); break;
            // These events carry nothing for the tree.
            case YAML_NO_EVENT:
            case YAML_STREAM_START_EVENT:
            case YAML_DOCUMENT_END_EVENT: break;
        }
    }
}

ValuePtr readYamlFile(const std::filesystem::path& path) {
    std::string bytes;
    try {
        // File errors are rethrown as YamlError with the same message, so callers catch one error
        // type for both reading and parsing.
        bytes = readTextFile(path);
    } catch (const FileError& error) {
        throw YamlError(error.what());
    }
    return parseYaml(bytes);
}

std::string emitYaml(const Value& document) {
    std::string output;
    {
        Writer writer(output);
        writer.document(document);
    }
    return output;
}

// --- Typed decoding -----------------------------------------------------------------------------

const Mapping& topLevelMapping(const Value& document) {
    // The document must be a mapping. Otherwise the error names the kind found, as in "the top
    // level is not a mapping: expected a mapping, found a sequence".
    if (const auto* mapping = std::get_if<Mapping>(&document.data)) return *mapping;
    throw DecodeError(std::string("the top level is not a mapping: expected a mapping, found ") +
                      withArticle(kindOf(document)));
}

const Value& requireKey(const Mapping& mapping, std::string_view key) {
    if (const Value* value = mapping.find(key)) return *value;
    // A missing key is an error here; keys that may be absent go through findNonNull.
    throw DecodeError(keyPrefix(key) + "not found");
}

const Value* findNonNull(const Mapping& mapping, std::string_view key) {
    const Value* value = mapping.find(key);
    // An absent key and a key written as null are treated alike: both give nullptr.
    return value && !std::holds_alternative<Null>(value->data) ? value : nullptr;
}

void throwWrongKind(const Value& value, std::string_view key, std::string_view expected) {
    // A message looks like: key "size": expected a number, found a text.
    throw DecodeError(keyPrefix(key) + "expected " + std::string(expected) + ", found " + withArticle(kindOf(value)));
}

std::string decodeText(const Value& value, std::string_view key) {
    if (const auto* text = std::get_if<std::string>(&value.data)) return *text;
    throwWrongKind(value, key, "a text");
}

bool decodeBool(const Value& value, std::string_view key) {
    if (const auto* flag = std::get_if<bool>(&value.data)) return *flag;
    throwWrongKind(value, key, "a boolean");
}

const Number& decodeNumber(const Value& value, std::string_view key) {
    if (const auto* number = std::get_if<Number>(&value.data)) return *number;
    throwWrongKind(value, key, "a number");
}

std::int64_t decodeInt64(const Value& value, std::string_view key) {
    const auto* number = std::get_if<Number>(&value.data);
    // A value that is not a number at all reports the wrong kind. A number that toInt64 cannot
    // give as a signed 64-bit whole number is reported with its own text.
    if (!number) throwWrongKind(value, key, "a whole number");
    if (auto whole = number->toInt64()) return *whole;
    throw DecodeError(keyPrefix(key) + "expected a whole number in the signed 64-bit range, found " + number->text());
}

// Any number is accepted and converted by Number::toFloat.
float decodeFloat(const Value& value, std::string_view key) { return decodeNumber(value, key).toFloat(); }

const Mapping& decodeMapping(const Value& value, std::string_view key) {
    if (const auto* mapping = std::get_if<Mapping>(&value.data)) return *mapping;
    throwWrongKind(value, key, "a mapping");
}

const Sequence& decodeSequence(const Value& value, std::string_view key) {
    if (const auto* sequence = std::get_if<Sequence>(&value.data)) return *sequence;
    throwWrongKind(value, key, "a sequence");
}
}  // namespace tavren::config
