#include "today/launcher_layout.h"

#include <algorithm>

#include "config/launcher_config.h"
#include "config/today_height.h"

namespace {

// Room around the menu bar's bitmap icons and the text of free-width tabs.
const int ButtonGap = 2;
const int TabTextPadding = 4;
// The file's values are kept as they are; for the layout a value beyond
// this many pixels either way is taken as this, so no sum can overflow.
const int LayoutLimit = 10000;

int Bounded(int value) {
    return std::clamp(value, -LayoutLimit, LayoutLimit);
}

RECT Rect(int left, int top, int right, int bottom) {
    RECT r;
    SetRect(&r, left, top, right, bottom);
    return r;
}

// A button square centred vertically in the bar.
RECT Button(const RECT& bar, int left) {
    int top = bar.top + (bar.bottom - bar.top - LAUNCHER_BUTTON_SIZE) / 2;
    return Rect(left, top, left + LAUNCHER_BUTTON_SIZE, top + LAUNCHER_BUTTON_SIZE);
}

int TextWidth(HDC dc, const Text256& text) {
    SIZE size = {};
    GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
    return size.cx;
}

// The settings icon, the tabs and the arrows of the menu bar. Normally the
// settings icon stands at the left and the arrows at the right; reversed
// arrows swap the two places.
void LayOutMenuBar(HDC dc, LauncherLayout& out) {
    const LauncherConfiguration& c = LauncherConfig;
    const RECT& bar = out.menuBarRect;
    bool reversed = c.ReverseArrows != 0;
    int arrowsWidth = out.arrows ? ARROW_COUNT * (LAUNCHER_BUTTON_SIZE + ButtonGap) : 0;
    int settingsWidth = out.settingsIcon ? LAUNCHER_BUTTON_SIZE + 2 * ButtonGap : 0;
    int leftWidth = reversed ? arrowsWidth : settingsWidth;
    int rightWidth = reversed ? settingsWidth : arrowsWidth;

    int arrowsLeft = reversed ? bar.left + ButtonGap : bar.right - arrowsWidth;
    for (int a = 0; a < ARROW_COUNT && out.arrows; a++)
        out.arrowRects[a] = Button(bar, arrowsLeft + a * (LAUNCHER_BUTTON_SIZE + ButtonGap));
    if (out.settingsIcon)
        out.settingsRect = Button(bar, reversed ? bar.right - LAUNCHER_BUTTON_SIZE - ButtonGap
                                                : bar.left + ButtonGap);

    // Tabs of the shown groups, left to right in group order. When the tab
    // of the group on show would end past the room for tabs, the strip
    // starts at a later tab so that it shows; a tab that would start past
    // the room is not shown.
    int tabsLeft = bar.left + leftWidth;
    int tabsRight = bar.right - rightWidth;
    std::vector<int> groups, widths;
    int selected = -1;
    for (int g = 0; g < GROUP_COUNT; g++) {
        if (!LauncherGroupShown(g))
            continue;
        int width = c.TabFixedWidth != 0
                        ? Bounded(c.TabWidth)
                        : TextWidth(dc, c.Groups[g].groupname) + 2 * TabTextPadding;
        if (g == out.group)
            selected = (int)groups.size();
        groups.push_back(g);
        widths.push_back(std::max(width, 1));
    }
    size_t first = 0;
    if (selected >= 0) {
        long long span = 0;
        for (int i = 0; i <= selected; i++)
            span += widths[i];
        while ((int)first < selected && span > tabsRight - tabsLeft)
            span -= widths[first++];
    }
    int x = tabsLeft;
    for (size_t i = first; i < groups.size() && x < tabsRight; i++) {
        LauncherTab tab;
        tab.rect = Rect(x, bar.top, std::min(x + widths[i], tabsRight), bar.bottom);
        tab.group = groups[i];
        tab.selected = groups[i] == out.group;
        out.tabs.push_back(tab);
        x += widths[i];
    }

    // The line along the bar's edge toward the icons: under the tabs only,
    // or across the whole item when extended.
    bool atBottom = c.MenuBarAtBottom != 0;
    int lineY = atBottom ? bar.top : bar.bottom - 1;
    int lineLeft = c.TabExtendedLine != 0 ? out.item.left : tabsLeft;
    int lineRight = c.TabExtendedLine != 0 ? out.item.right : std::min(x, tabsRight);
    out.lineRect = Rect(lineLeft, lineY, std::max(lineLeft, lineRight), lineY + 1);
}

void LayOutIcons(const LauncherView& view, LauncherLayout& out) {
    const GroupSettings& g = LauncherConfig.Groups[out.group];
    int iconSize = std::max(Bounded(g.IconSize), 1);
    bool names = g.IconNameEnable != 0;
    bool below = names && g.IconNameBottom != 0;
    int cellWidth = iconSize, cellHeight = iconSize;
    if (below) {
        cellWidth = std::max(iconSize, Bounded(g.IconNameWidth));
        cellHeight = iconSize + std::max(Bounded(g.IconNameHeight), 0);
    } else if (names) {
        cellWidth = iconSize + std::max(Bounded(g.IconNameWidth), 0);
        cellHeight = std::max(iconSize, Bounded(g.IconNameHeight));
    }
    int pitchX = std::max(cellWidth + 2 * Bounded(g.HMargin), 1);
    int pitchY = std::max(cellHeight + 2 * Bounded(g.VMargin), 1);

    RECT inner = out.iconArea;
    inner.left += Bounded(g.WinLeftMargin);
    inner.top += Bounded(g.WinTopMargin);
    inner.right -= Bounded(g.WinRightMargin);
    inner.bottom -= Bounded(g.WinBottomMargin);
    out.columns = std::max(1, (int)(inner.right - inner.left) / pitchX);
    out.rowsPerPage = std::max(1, (int)(inner.bottom - inner.top) / pitchY);

    int count = LauncherConfig.ItemCount[out.group];
    out.rowCount = (int)(((long long)count + out.columns - 1) / out.columns);
    out.firstRow = view.firstRow >= 0 && view.firstRow < out.rowCount ? view.firstRow : 0;

    for (int row = 0; row < out.rowsPerPage; row++) {
        for (int column = 0; column < out.columns; column++) {
            long long index = (long long)(out.firstRow + row) * out.columns + column;
            if (index >= count)
                return;
            int x = inner.left + column * pitchX + Bounded(g.HMargin);
            int y = inner.top + row * pitchY + Bounded(g.VMargin);
            LauncherIcon icon;
            icon.shortcut = (int)index;
            SetRectEmpty(&icon.nameRect);
            if (below) {
                int left = x + (cellWidth - iconSize) / 2;
                icon.rect = Rect(left, y, left + iconSize, y + iconSize);
                icon.nameRect = Rect(x, y + iconSize, x + cellWidth, y + cellHeight);
            } else {
                int top = y + (cellHeight - iconSize) / 2;
                icon.rect = Rect(x, top, x + iconSize, top + iconSize);
                if (names)
                    icon.nameRect = Rect(x + iconSize, y, x + cellWidth, y + cellHeight);
            }
            out.icons.push_back(icon);
        }
    }
}

} // namespace

bool LauncherGroupShown(int group) {
    if (group < 0 || group >= GROUP_COUNT)
        return false;
    bool any = false;
    for (const GroupSettings& g : LauncherConfig.Groups)
        any = any || g.groupcheck != 0;
    return any ? LauncherConfig.Groups[group].groupcheck != 0 : group == 0;
}

int StepLauncherGroup(int group, int step, bool wrap) {
    for (int i = 1; i < GROUP_COUNT; i++) {
        int next = group + i * step;
        if (!wrap && (next < 0 || next >= GROUP_COUNT))
            return group;
        next = (next % GROUP_COUNT + GROUP_COUNT) % GROUP_COUNT;
        if (LauncherGroupShown(next))
            return next;
    }
    return group;
}

int LauncherMenuBarHeight(int dpi) {
    return FontPixelHeight(dpi, LauncherConfig.FontSize) + MENU_BAR_PADDING;
}

LauncherLayout LayOutLauncher(HDC dc, int dpi, int width, int height, const LauncherView& view) {
    const LauncherConfiguration& c = LauncherConfig;
    LauncherLayout out = {};
    out.item = Rect(0, 0, width, height);
    out.group =
        LauncherGroupShown(view.group) ? view.group : StepLauncherGroup(view.group, 1, true);
    if (!LauncherGroupShown(out.group))
        out.group = 0;
    out.fontHeight = FontPixelHeight(dpi, c.FontSize);
    out.menuBar = c.MenuBarEnable != 0;
    out.settingsIcon = out.menuBar && c.SettingsIconEnable != 0;
    out.arrows = out.menuBar && c.ArrowIconEnable != 0;
    out.iconArea = out.item;
    if (out.menuBar) {
        int barHeight = LauncherMenuBarHeight(dpi);
        if (c.MenuBarAtBottom != 0) {
            int bottom = height - Bounded(c.MenuBarMargin);
            out.menuBarRect = Rect(0, bottom - barHeight, width, bottom);
            out.iconArea.bottom = out.menuBarRect.top;
        } else {
            int top = Bounded(c.MenuBarMargin);
            out.menuBarRect = Rect(0, top, width, top + barHeight);
            out.iconArea.top = out.menuBarRect.bottom;
        }
        LayOutMenuBar(dc, out);
    }
    LayOutIcons(view, out);
    return out;
}
