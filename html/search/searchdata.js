var indexSectionsWithContent =
{
  0: "c",
  1: "c"
};

var indexSectionNames =
{
  0: "all",
  1: "pages"
};

var indexSectionLabels =
{
  0: "All",
  1: "Pages"
};

