#pragma once
#include <string>
#include <vector>

namespace tindrel::ui::layout {

/// A path from one display object to another through a built widget tree: steps separated by
/// ".", each "<this>" (stay), "<parent>" (go up one) or an id (go to the direct child named
/// "widget_" + id). Screens name the targets of their transitions this way; LayoutUtil's
/// parseTargetString resolves a path from a start object.
class TargetPath {
  public:
    static inline const std::string THIS = "<this>";
    static inline const std::string PARENT = "<parent>";
    static inline const std::string SEPARATOR = ".";

    explicit TargetPath(std::string text) : _text(std::move(text)) {}

    const std::string& text() const { return _text; }
    /// The steps in order; an empty text is one empty step.
    std::vector<std::string> steps() const;

  private:
    std::string _text;
};

} // namespace tindrel::ui::layout
