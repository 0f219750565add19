#pragma once

// A small reader of what the glTF writer writes, for tests: JSON values, the GLB container
// and accessors. Strict enough to fail a test on malformed output, no more.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace gltftest {

struct Json {
  enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
  double number = 0;
  bool boolean = false;
  std::string text;
  std::vector<Json> items;
  std::map<std::string, Json> members;

  bool has(const std::string& key) const { return members.count(key) > 0; }
  const Json& operator[](const std::string& key) const {
    const auto found = members.find(key);
    if (found == members.end()) throw std::runtime_error("no member " + key);
    return found->second;
  }
  const Json& operator[](std::size_t i) const { return items.at(i); }
  std::size_t size() const { return kind == Array ? items.size() : members.size(); }
  int integer() const { return static_cast<int>(number); }
};

class JsonParser {
 public:
  explicit JsonParser(const std::string& text) : s(text) {}

  Json parse() {
    Json value = parseValue();
    skip();
    if (at != s.size()) fail("text after the value");
    return value;
  }

 private:
  [[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("JSON: " + what + " at " + std::to_string(at));
  }
  void skip() {
    while (at < s.size() && (s[at] == ' ' || s[at] == '\n' || s[at] == '\t' || s[at] == '\r')) ++at;
  }
  void expect(char c) {
    skip();
    if (at >= s.size() || s[at] != c) fail(std::string("expected ") + c);
    ++at;
  }
  std::string parseString() {
    expect('"');
    std::string out;
    while (at < s.size() && s[at] != '"') {
      if (s[at] == '\\') {
        ++at;
        if (at >= s.size()) fail("open escape");
        const char e = s[at++];
        if (e == 'u') {
          out += static_cast<char>(std::strtol(s.substr(at, 4).c_str(), nullptr, 16));
          at += 4;
        } else {
          out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        }
      } else {
        out += s[at++];
      }
    }
    expect('"');
    return out;
  }
  Json parseValue() {
    skip();
    if (at >= s.size()) fail("end of text");
    Json v;
    const char c = s[at];
    if (c == '{') {
      v.kind = Json::Object;
      ++at;
      skip();
      if (s[at] == '}') return ++at, v;
      for (;;) {
        const std::string key = parseString();
        expect(':');
        v.members[key] = parseValue();
        skip();
        if (s[at] == ',') {
          ++at;
          continue;
        }
        expect('}');
        return v;
      }
    }
    if (c == '[') {
      v.kind = Json::Array;
      ++at;
      skip();
      if (s[at] == ']') return ++at, v;
      for (;;) {
        v.items.push_back(parseValue());
        skip();
        if (s[at] == ',') {
          ++at;
          continue;
        }
        expect(']');
        return v;
      }
    }
    if (c == '"') {
      v.kind = Json::String;
      v.text = parseString();
      return v;
    }
    if (s.compare(at, 4, "true") == 0) return at += 4, v.kind = Json::Bool, v.boolean = true, v;
    if (s.compare(at, 5, "false") == 0) return at += 5, v.kind = Json::Bool, v;
    if (s.compare(at, 4, "null") == 0) return at += 4, v;
    char* end = nullptr;
    v.number = std::strtod(s.c_str() + at, &end);
    if (end == s.c_str() + at) fail("not a value");
    at = static_cast<std::size_t>(end - s.c_str());
    v.kind = Json::Number;
    return v;
  }

  const std::string& s;
  std::size_t at = 0;
};

inline std::uint32_t word(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

struct Document {
  Json json;
  std::string binary;

  // The accessor's values as doubles, components one after another.
  std::vector<double> values(int accessor) const {
    const Json& a = json["accessors"][accessor];
    const Json& view = json["bufferViews"][a["bufferView"].integer()];
    const std::size_t offset = (view.has("byteOffset") ? view["byteOffset"].integer() : 0) +
                               (a.has("byteOffset") ? a["byteOffset"].integer() : 0);
    const std::string type = a["type"].text;
    const int components = type == "SCALAR" ? 1 : type == "VEC2" ? 2 : type == "VEC3" ? 3 : 4;
    const int componentType = a["componentType"].integer();
    const int size = componentType == 5126 || componentType == 5125 ? 4 : 2;
    std::vector<double> out;
    for (int i = 0; i < a["count"].integer() * components; ++i) {
      const std::size_t p = offset + static_cast<std::size_t>(i) * size;
      if (p + size > binary.size()) throw std::runtime_error("accessor beyond the buffer");
      if (componentType == 5126) {
        float f;
        std::memcpy(&f, binary.data() + p, 4);
        out.push_back(f);
      } else if (componentType == 5125) {
        out.push_back(word(binary, p));
      } else {
        out.push_back(static_cast<unsigned char>(binary[p]) |
                      (static_cast<unsigned char>(binary[p + 1]) << 8));
      }
    }
    return out;
  }
};

// Reads a .glb: header, JSON chunk, optional BIN chunk.
inline Document readGlb(const std::string& bytes) {
  if (bytes.size() < 20 || word(bytes, 0) != 0x46546C67 || word(bytes, 4) != 2 ||
      word(bytes, 8) != bytes.size()) {
    throw std::runtime_error("not a GLB header");
  }
  const std::uint32_t jsonLength = word(bytes, 12);
  if (word(bytes, 16) != 0x4E4F534A || jsonLength % 4) throw std::runtime_error("bad JSON chunk");
  Document document;
  document.json = JsonParser(bytes.substr(20, jsonLength)).parse();
  const std::size_t next = 20 + jsonLength;
  if (next < bytes.size()) {
    const std::uint32_t binLength = word(bytes, next);
    if (word(bytes, next + 4) != 0x004E4942 || binLength % 4 ||
        next + 8 + binLength != bytes.size()) {
      throw std::runtime_error("bad BIN chunk");
    }
    document.binary = bytes.substr(next + 8, binLength);
  }
  return document;
}

// Column-major matrix of a node's own transform (matrix or T * R * S).
inline void nodeMatrix(const Json& node, double m[16]) {
  double t[3] = {0, 0, 0}, q[4] = {0, 0, 0, 1}, s[3] = {1, 1, 1};
  if (node.has("translation"))
    for (int i = 0; i < 3; ++i) t[i] = node["translation"][i].number;
  if (node.has("rotation"))
    for (int i = 0; i < 4; ++i) q[i] = node["rotation"][i].number;
  if (node.has("scale"))
    for (int i = 0; i < 3; ++i) s[i] = node["scale"][i].number;
  const double x = q[0], y = q[1], z = q[2], w = q[3];
  const double r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                          {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                          {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row)
      m[c * 4 + row] = c < 3 ? (row < 3 ? r[row][c] * s[c] : 0) : (row < 3 ? t[row] : 1);
}

// Column-major product a * b.
inline void multiply(const double a[16], const double b[16], double out[16]) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += a[k * 4 + r] * b[c * 4 + k];
      out[c * 4 + r] = sum;
    }
}

// The world matrix of every node that holds a mesh, in the order of the scene's roots
// (a root, then its children), paired with its mesh.
struct MeshPlacement {
  int node, mesh;
  double world[16];
};

inline void collectPlacements(const Json& nodes, int index, const double parent[16],
                              std::vector<MeshPlacement>& out) {
  const Json& node = nodes[index];
  double local[16], world[16];
  nodeMatrix(node, local);
  multiply(parent, local, world);
  if (node.has("mesh")) {
    MeshPlacement p{index, node["mesh"].integer(), {}};
    std::memcpy(p.world, world, sizeof world);
    out.push_back(p);
  }
  if (node.has("children"))
    for (const Json& child : node["children"].items)
      collectPlacements(nodes, child.integer(), world, out);
}

inline std::vector<MeshPlacement> meshPlacements(const Document& document) {
  std::vector<MeshPlacement> out;
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const Json& scene = document.json["scenes"][document.json["scene"].integer()];
  for (const Json& root : scene["nodes"].items)
    collectPlacements(document.json["nodes"], root.integer(), identity, out);
  return out;
}

}  // namespace gltftest
