// Numbers of the controls of the file, folder and icon choosers.
#pragma once

enum ChooserControl {
    IDC_CHOOSER_LIST = 1000,
    IDC_CHOOSER_NAME = 1003,
    IDC_CHOOSER_UP = 1005,
    IDC_CHOOSER_PATHS = 1014,
    IDC_CHOOSER_LABEL = 1079,
};

enum IconChooserControl {
    IDC_ICON_PATH_LABEL = 1079,
    IDC_ICON_PATH = 1006,
    IDC_ICON_BROWSE = 1014,
    IDC_ICON_NUMBER = 1015,
    IDC_ICON_NEXT = 1036,
    IDC_ICON_PREVIOUS = 1037,
    IDC_ICON_ZERO = 1038,
    IDC_ICON_CHECK = 1039,
};
