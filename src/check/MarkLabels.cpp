#include "check/MarkLabels.h"

#include <algorithm>

namespace verbalux::check {

MarkLabels PlaceMarkLabels(int width, int rowX, int rowTextWidth,
                           const std::vector<NeighbourLabel>& neighbours) {
    MarkLabels out;
    out.neighbours.resize(neighbours.size());
    const int left = kLabelMargin, right = width - kLabelMargin;

    // The row's own text: beside its mark, kept on the picture.
    const int rowWidth = std::clamp(rowTextWidth, 0, std::max(0, right - left));
    out.row = {std::clamp(rowX + kLabelMargin, left, std::max(left, right - rowWidth)), rowWidth};

    // The nearest row beyond each edge: the rightmost of those left of the
    // picture, the leftmost of those right of it.
    for (int i = 0; i < int(neighbours.size()); ++i) {
        const int x = neighbours[size_t(i)].x;
        if (x < 0 && (out.before < 0 || x > neighbours[size_t(out.before)].x))
            out.before = i;
        if (x >= width && (out.after < 0 || x < neighbours[size_t(out.after)].x))
            out.after = i;
    }
    int from = left, to = right;
    if (out.after >= 0) {
        const int w = neighbours[size_t(out.after)].edgeWidth;
        if (right - w >= left) {
            out.afterPlace = {right - w, w};
            to = right - w - kLabelGap;
        } else {
            out.after = -1;
        }
    }
    if (out.before >= 0) {
        const int w = neighbours[size_t(out.before)].edgeWidth;
        if (left + w <= to) {
            out.beforePlace = {left, w};
            from = left + w + kLabelGap;
        } else {
            out.before = -1;
        }
    }

    // The texts of the marks on the picture, left to right: each from its
    // mark (or the end of the text before it) up to where the next one
    // starts.
    std::vector<int> shown;
    for (int i = 0; i < int(neighbours.size()); ++i)
        if (neighbours[size_t(i)].x >= 0 && neighbours[size_t(i)].x < width)
            shown.push_back(i);
    std::stable_sort(shown.begin(), shown.end(), [&](int a, int b) {
        return neighbours[size_t(a)].x < neighbours[size_t(b)].x;
    });
    for (size_t k = 0; k < shown.size(); ++k) {
        const NeighbourLabel& n = neighbours[size_t(shown[k])];
        const int start = std::max(from, n.x + kLabelMargin);
        int end = to;
        if (k + 1 < shown.size())
            end = std::min(end, neighbours[size_t(shown[k + 1])].x + kLabelMargin - kLabelGap);
        const int w = std::min(n.textWidth, end - start);
        if (w < std::min(n.textWidth, kLabelMinWidth) || w <= 0)
            continue;
        out.neighbours[size_t(shown[k])] = {start, w};
        from = start + w + kLabelGap;
    }
    return out;
}

} // namespace verbalux::check
