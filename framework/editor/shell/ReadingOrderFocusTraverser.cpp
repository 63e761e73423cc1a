/*
 * Orders keyboard focus by reading order. Each parent's visible, enabled children are grouped into
 * rows and sorted with explicit focus orders first, then by row, then by x, and walked depth
 * first. The walk does not enter nested focus containers. Only components that want focus are
 * kept, and next or previous is the neighbour in that list.
 */
#include "editor/shell/ReadingOrderFocusTraverser.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace tamber
{
namespace
{
    /** The visible, enabled children of the parent in reading order. */
    std::vector<juce::Component*> childrenInReadingOrder (const juce::Component& parent)
    {
        std::vector<juce::Component*> children;
        for (auto* c : parent.getChildren())
            if (c->isVisible() && c->isEnabled())
                children.push_back (c);

        std::stable_sort (children.begin(), children.end(),
                          [] (const auto* a, const auto* b)
                          { return std::tuple (a->getY(), a->getX()) < std::tuple (b->getY(), b->getX()); });

        // Rows: runs of children, taken by their top edges, each overlapping the run's extent so far.
        std::vector<std::tuple<int, int, int, int, size_t>> keys; // order, row, x, y, position
        // Example: A at y 0 with bottom 30 opens row 0; B at y 10 with bottom 40 overlaps it, so
        // it joins row 0 and stretches the row to 40; C at y 40 opens row 1. Within row 0 the
        // lower B comes first if it sits further left.
        int row = -1, rowBottom = std::numeric_limits<int>::min();
        for (size_t i = 0; i < children.size(); ++i)
        {
            const auto* c = children[i];
            if (c->getY() >= rowBottom)
            {
                ++row;
                rowBottom = c->getBottom();
            }
            rowBottom = juce::jmax (rowBottom, c->getBottom());
            const auto order = c->getExplicitFocusOrder();
            // An unset order (0 or below) sorts after every explicit one; the position breaks
            // ties, so equal keys keep the top-then-left order.
            keys.emplace_back (order > 0 ? order : std::numeric_limits<int>::max(), row, c->getX(), c->getY(),
                               i);
        }
        std::sort (keys.begin(), keys.end());

        std::vector<juce::Component*> ordered;
        for (const auto& key : keys)
            ordered.push_back (children[std::get<4> (key)]);
        return ordered;
    }

    void collect (const juce::Component& parent, std::vector<juce::Component*>& components)
    {
        for (auto* c : childrenInReadingOrder (parent))
        {
            components.push_back (c);
            // A focus container is listed itself, but its children are left out; neighbour builds
            // its list from the current component's own container.
            if (! c->isKeyboardFocusContainer())
                collect (*c, components);
        }
    }
} // namespace

std::vector<juce::Component*> ReadingOrderFocusTraverser::getAllComponents (juce::Component* parentComponent)
{
    std::vector<juce::Component*> components;
    if (parentComponent == nullptr)
        return components;

    collect (*parentComponent, components);
    // Filtered after collecting, so the children of a parent that takes no focus are still
    // reached.
    components.erase (std::remove_if (components.begin(), components.end(),
                                      [] (const auto* c) { return ! c->getWantsKeyboardFocus(); }),
                      components.end());
    return components;
}

juce::Component* ReadingOrderFocusTraverser::getDefaultComponent (juce::Component* parentComponent)
{
    const auto components = getAllComponents (parentComponent);
    return components.empty() ? nullptr : components.front();
}

juce::Component* ReadingOrderFocusTraverser::getNextComponent (juce::Component* current)
{
    return neighbour (current, 1);
}

juce::Component* ReadingOrderFocusTraverser::getPreviousComponent (juce::Component* current)
{
    return neighbour (current, -1);
}

juce::Component* ReadingOrderFocusTraverser::neighbour (juce::Component* current, int offset)
{
    if (current == nullptr)
        return nullptr;

    // Null past either end: JUCE then wraps round to the other end itself.
    const auto components = getAllComponents (current->findKeyboardFocusContainer());
    const auto it = std::find (components.begin(), components.end(), current);
    // A component missing from the list, such as one hidden or not wanting focus, has no
    // neighbour.
    if (it == components.end())
        return nullptr;
    const auto index = (std::ptrdiff_t) (it - components.begin()) + offset;
    return index >= 0 && index < (std::ptrdiff_t) components.size() ? components[(size_t) index] : nullptr;
}
} // namespace tamber
