// Filter texts of the client dataset ("PRO_NOM like 'CAMISA%' and PRO_VLR > 10")
// and the value comparison that filters, indexes and searches share.
#pragma once

#include <core/clientdataset.h>

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <memory>
#include <vector>

// Compares two stored values of one field type: null first, text without
// trailing blanks (and without letter case when caseInsensitive).
int compareFieldValues(TFieldType type, const QVariant &a, const QVariant &b, bool caseInsensitive);

// A parsed filter. Parsing throws EDatabaseError naming what it did not
// understand; evaluation never throws (a value that does not convert fails the test).
class FilterExpression {
public:
    struct Node;
    FilterExpression(const QString &text, const TClientDataSet &dataSet);
    ~FilterExpression();
    bool matches(const std::vector<QVariant> &values, TFilterOptions options) const;

private:
    std::unique_ptr<Node> m_root;
    const TClientDataSet &m_dataSet;
};
