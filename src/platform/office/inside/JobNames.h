#pragma once
// The names the office knows the jobs by: the library answers them, the link
// asks for them (InsideOffice). Plain text, so both sides can include it.

namespace verbalux::inside {

inline constexpr char kHighlightJobName[] = "org.verbalux.office.HighlightJob";
inline constexpr char kSelectionJobName[] = "org.verbalux.office.SelectionJob";

} // namespace verbalux::inside
