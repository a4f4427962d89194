var searchData=
[
  ['canopy_0',['Canopy',['../md__work_wt_docs_README.html',1,'']]]
];
