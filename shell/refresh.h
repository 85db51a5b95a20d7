#pragma once

namespace veltrane {

// The one output routine: renders the active profile if it changed and shows it in the
// overlay or hands it to the widget's frame file; stores any problem in App.drawError.
void refresh();

}  // namespace veltrane
