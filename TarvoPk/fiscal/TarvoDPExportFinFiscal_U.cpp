/*
 * Selects an office's service invoices for a period and either writes them to fixed-width text
 * files of clients, invoices, services and items, or gathers what posting them needs: destination
 * companies, the codes tied to their natures, and next entry keys. Executar drives both paths: it
 * resets the run's state, loads the office into m_escritorio, then goes to exportarArquivo or to
 * percorrerNotas and IntegracaoFiscal. Rows come from abrirNotas, which also sets the column
 * positions in m_posNota, and are advanced by proximaNota, which passes over clients without a
 * municipality. The invoice amount is worked out by valorContabil from m_totais, so
 * gerarValoresRessarcDescNotas has to run first. The record builders at the top fix the layouts,
 * and exportarArquivo finds their fields by name.
 */
#include "TarvoDPExportFinFiscal_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nDataSetProvider.h"
#include "data/nSQLDataSet.h"
#include "fiscal/nServicosFiscais.h"
#include "larguraFixa/nLarguraFixa.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStandardPaths>
#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <unordered_map>

N_REGISTRAR_CLASSE(TTarvoDPExportFinFiscal);

using namespace larguraFixa;

namespace {

const QString kEfArquivoCliente = QStringLiteral("Cliente.txt");
const QString kEfArquivoNota = QStringLiteral("Nota.txt");
const QString kEfArquivoNotaItem = QStringLiteral("NotaItem.txt");
const QString kEfArquivoServico = QStringLiteral("Servico.txt");
// The same layout name goes to the four record tables and to the formatter that encodes their
// text.
const QString kEfLeiaute = QStringLiteral("Exportação Fiscal");

// The office natures of Florianópolis and São Bento, in this order.
const QList<int> kEfNaturezasSC{9203001, 9202001, 9201001, 9203002, 9202002, 9201002};

// Reads a column by name as text. A null value and a column the record lacks both give an empty
// text.
QString efTexto(const QSqlRecord& r, const char* coluna)
{
    const QVariant v = r.value(QString::fromLatin1(coluna));
    return v.isNull() ? QString() : v.toString();
}

// Null, a missing column and text that is not a number all give 0, so callers cannot tell them
// from a stored zero.
int efInteiro(const QSqlRecord& r, const char* coluna)
{
    return r.value(QString::fromLatin1(coluna)).toInt();
}

// The same by the column's position, found once for the selection's rows.
QString efTexto(const QVariant& v)
{
    // The null test matters for numeric columns: a typed null number would convert to "0", and an
    // empty field would then look filled.
    return v.isNull() ? QString() : v.toString();
}

// Takes whatever answers value(position): the live query while files are written, or a
// QVariantList holding a copied row. A position of -1, from a column absent from the selection,
// gives an empty text.
template <class Linha>
QString efTexto(const Linha& r, int pos)
{
    return efTexto(r.value(pos));
}

// An amount by a pattern of zeros ("00000000000.00"): the digits filled
// with zeros, '.' before the decimals whatever the locale, a minus sign in
// front of a negative value (which then no longer fits its field).
QString efMontante(const Decimal& v, const char* padrao)
{
    // The pattern gives nothing but widths. "00000000000.00" has 14 characters with the point at
    // index 11, so 11 whole digits and 2 decimals; "000" has no point, so 3 whole digits and no
    // decimals.
    const int tamanho = int(std::strlen(padrao));
    const char* ponto = std::strchr(padrao, '.');
    const int inteiros = ponto ? int(ponto - padrao) : tamanho;
    const int decimais = ponto ? tamanho - inteiros - 1 : 0;
    // Rounding comes before the sign is read, so -0.001 with two decimals becomes zero and is
    // written without a minus.
    const Decimal r = v.round(decimais);
    const QString t = r.abs().toString(decimais);
    qsizetype pt = t.indexOf(u'.');
    // Without a point the whole text is the integer part, so its end serves as the point's
    // position in the sums below.
    if (pt < 0) pt = t.size();
    // The sign, the zeros that fill the whole part, the digits.
    QString saida;
    saida.reserve(1 + std::max<qsizetype>(inteiros, pt) + t.size() - pt);
    if (r.sign() < 0) saida += u'-';
    // For 1234.5 under "00000000000.00" the digits are "1234.50" with the point at 4, so 11 - 4 =
    // 7 zeros go in front and the result is "00000001234.50", 14 characters. A whole part longer
    // than the pattern gets no zeros and is not cut; the text then comes out wider than its field.
    saida.append(QString(std::max<qsizetype>(0, inteiros - pt), u'0'));
    saida += t;
    return saida;
}

QString efPlano(const QString& s)
{
    return LimparAcentuacao(s);
}

// The table of a record built field after field: each field starts where
// the one before ends.
class TnEfMontador {
public:
    // Overwrites the field's start with the running position, so the 1 passed by the helper
    // functions below is a placeholder. The order of the calls is the layout: fields of 18, 2 and
    // 6 characters start at 1, 19 and 21. Moving one shifts what follows it.
    TnEfMontador& operator<<(TnCampoFixo c)
    {
        c.Inicio = m_pos;
        m_pos += c.Tamanho;
        m_campos << c;
        return *this;
    }
    // Adds a constant text as wide as the text itself. Its name comes from its start, such as
    // "#45", which keeps constants apart from one another and from the named fields that rows
    // fill.
    TnEfMontador& Fixo(const QString& texto)
    {
        return *this << Constante(QStringLiteral("#%1").arg(m_pos), m_pos, texto);
    }
    // m_pos is the next free column, counted from 1, so the length so far is one less. Read it
    // after the last field was added.
    int Tamanho() const { return m_pos - 1; }
    const QList<TnCampoFixo>& Campos() const { return m_campos; }
private:
    // Next free column, starting at 1 as the layouts count.
    int m_pos = 1;
    QList<TnCampoFixo> m_campos;
};

// For free text, which Cortado() marks to be cut at the field's width. It shares its name with the
// row readers above; given a QString and an int, this plain function is chosen over the template.
TnCampoFixo efTexto(const QString& nome, int tamanho) { return Texto(nome, 1, tamanho).Cortado(); }
// Same as the one above but without the cut, used for amounts, dates and codes, where dropping
// characters would change the value.
TnCampoFixo efValor(const QString& nome, int tamanho) { return Texto(nome, 1, tamanho); }
TnCampoFixo efNumero(const QString& nome, int tamanho) { return Numero(nome, 1, tamanho); }

// A zero amount of 14 characters, the width of the invoice amounts, for columns the export does
// not fill from the data.
const QString kEfZ14 = QStringLiteral("00000000000.00");

// "Nota.txt": 499 characters for a nature of 6, 497 for one of 4.
std::unique_ptr<TnRegistroFixo> efRegistroNota(int tamanhoNatureza)
{
    // With a nature of 6 the first six fields take 44 characters, so "NF  " starts at 45. The
    // later columns move with the nature's width, which is why the table is built for each run and
    // not kept as a constant.
    TnEfMontador m;
    m << efTexto(QStringLiteral("inscrição federal"), 18) << efTexto(QStringLiteral("estado"), 2)
      << efValor(QStringLiteral("natureza"), tamanhoNatureza) << efNumero(QStringLiteral("município"), 6)
      << efNumero(QStringLiteral("número"), 6) << efNumero(QStringLiteral("número final"), 6);
    m.Fixo(QStringLiteral("NF  "));
    m << efTexto(QStringLiteral("série"), 3) << efValor(QStringLiteral("emissão"), 10);
    m.Fixo(QStringLiteral("N"));
    m << efValor(QStringLiteral("valor contábil"), 14);
    m.Fixo(QStringLiteral("000.00"));
    for (int i = 0; i < 4; ++i) m.Fixo(kEfZ14);
    m << efValor(QStringLiteral("alíquota ISS"), 5) << efValor(QStringLiteral("base ISS"), 14)
      << efValor(QStringLiteral("valor ISS"), 14);
    m << Brancos(1, 8);
    m.Fixo(kEfZ14).Fixo(kEfZ14);
    // Each tax takes 13 + 7 + 13 = 33 characters. The names put together here, such as "base PIS",
    // are looked up again by exportarArquivo, so a change of spelling has to be made in both
    // places.
    for (const char* imp : {"INSS", "IRRF", "PIS", "COFINS", "CSLL"}) {
        const QString i = QString::fromLatin1(imp);
        m << efValor(QStringLiteral("base ") + i, 13) << efValor(QStringLiteral("alíquota ") + i, 7)
          << efValor(QStringLiteral("valor ") + i, 13);
    }
    // A zero group as wide as one tax's three fields. It sits between CSLL and the withheld ISS
    // and has no named fields, so the loop over six taxes in exportarArquivo passes over it
    // without a special case.
    m.Fixo(QStringLiteral("0000000000.00")).Fixo(QStringLiteral("00.0000")).Fixo(QStringLiteral("0000000000.00"));
    m << efValor(QStringLiteral("base ISS retido"), 13) << efValor(QStringLiteral("alíquota ISS retido"), 7)
      << efValor(QStringLiteral("valor ISS retido"), 13) << efValor(QStringLiteral("vencimento"), 10)
      << efValor(QStringLiteral("cancelada"), 1) << efTexto(QStringLiteral("observação"), 50);
    return std::make_unique<TnRegistroFixo>(kEfLeiaute, kEfArquivoNota, m.Tamanho(), m.Campos());
}

std::unique_ptr<TnRegistroFixo> efRegistroCliente()
{
    // The widths add up to 282 characters, the last 20 of them blank.
    TnEfMontador m;
    m << efNumero(QStringLiteral("cliente"), 6) << efTexto(QStringLiteral("nome fantasia"), 20)
      << efValor(QStringLiteral("tipo"), 1) << efTexto(QStringLiteral("inscrição federal"), 18)
      << efTexto(QStringLiteral("razão social"), 50) << efTexto(QStringLiteral("endereço"), 50)
      << efTexto(QStringLiteral("bairro"), 30) << efTexto(QStringLiteral("estado"), 2)
      << efNumero(QStringLiteral("código estadual do município"), 6) << efTexto(QStringLiteral("município"), 30)
      << efTexto(QStringLiteral("CEP"), 8) << efTexto(QStringLiteral("telefone"), 15)
      << efValor(QStringLiteral("produtor rural"), 1) << efTexto(QStringLiteral("inscrição"), 25) << Brancos(1, 20);
    return std::make_unique<TnRegistroFixo>(kEfLeiaute, kEfArquivoCliente, m.Tamanho(), m.Campos());
}

std::unique_ptr<TnRegistroFixo> efRegistroServico()
{
    // The widths add up to 136 characters: 73 for the code, description, blanks and unit, and 63
    // of constants. Rows set three fields and the rest stays the same.
    TnEfMontador m;
    m << efValor(QStringLiteral("serviço"), 10) << efTexto(QStringLiteral("descrição"), 40) << Brancos(1, 18)
      << efTexto(QStringLiteral("unidade"), 5);
    m.Fixo(QStringLiteral("000.00")).Fixo(QStringLiteral("000.00")).Fixo(QStringLiteral("000000000.00"))
        .Fixo(QStringLiteral("000000000.00")).Fixo(QStringLiteral("01")).Fixo(QStringLiteral("00000"))
        .Fixo(QStringLiteral("00000")).Fixo(QStringLiteral("000")).Fixo(QStringLiteral("000000000.00"));
    return std::make_unique<TnRegistroFixo>(kEfLeiaute, kEfArquivoServico, m.Tamanho(), m.Campos());
}

// "NotaItem.txt": comma-separated with quoted texts, of fixed length.
std::unique_ptr<TnRegistroFixo> efRegistroNotaItem()
{
    // The quotes and commas are constants of the layout, so the record is both separated by commas
    // and of fixed length, 216 characters. Since values sit at fixed columns, the separators must
    // keep their exact widths.
    TnEfMontador m;
    m.Fixo(QStringLiteral("\""));
    m << efTexto(QStringLiteral("inscrição federal"), 18);
    m.Fixo(QStringLiteral("\",\""));
    m << efNumero(QStringLiteral("número"), 6);
    // Closes the number's quotes, writes the quoted "NF  " and opens the series' quotes, 10
    // characters in one constant.
    m.Fixo(QStringLiteral("\",\"NF  \",\""));
    m << efTexto(QStringLiteral("série"), 3);
    m.Fixo(QStringLiteral("\",\""));
    m << efValor(QStringLiteral("serviço"), 10);
    // Closes the service's quotes. From here on the columns are numbers and carry no quotes.
    m.Fixo(QStringLiteral("\",0000.00,0000.00,"));
    // Four zero amounts, each with its comma: 4 x 15 = 60 characters.
    for (int i = 0; i < 4; ++i) m.Fixo(kEfZ14 + QStringLiteral(","));
    m << efValor(QStringLiteral("quantidade"), 12);
    m.Fixo(QStringLiteral(","));
    m << efValor(QStringLiteral("sequência"), 3);
    m.Fixo(QStringLiteral(","));
    m << efValor(QStringLiteral("total"), 14);
    m.Fixo(QStringLiteral(",") + kEfZ14 + QStringLiteral(",000000000.00,"));
    m << efValor(QStringLiteral("alíquota ISS"), 5);
    m.Fixo(QStringLiteral(","));
    m << efValor(QStringLiteral("total final"), 14);
    m.Fixo(QStringLiteral(",000"));
    return std::make_unique<TnRegistroFixo>(kEfLeiaute, kEfArquivoNotaItem, m.Tamanho(), m.Campos());
}

// One file written under a temporary name beside the final one.
class TnEfArquivoTemporario {
public:
    // The folder must end with a separator, since the name is simply joined to it; FPastaDestino
    // sees to that. The temporary file is in the same folder as the final one, so taking the final
    // name is a plain rename.
    TnEfArquivoTemporario(const QString& pasta, const QString& nome) : m_final(pasta + nome), m_temp(pasta + nome + QStringLiteral(".novo"))
    {
        // Clears a ".novo" left behind by a run that was cut short.
        QFile::remove(m_temp);
        m_arquivo.setFileName(m_temp);
        if (!m_arquivo.open(QIODevice::WriteOnly))
            throw EnException(QStringLiteral("O arquivo %1 não pôde ser criado: %2").arg(m_temp, m_arquivo.errorString()));
    }
    ~TnEfArquivoTemporario()
    {
        if (m_arquivo.isOpen()) m_arquivo.close();
        // Unless Substituir finished, the temporary file is removed. This is what cleans up when
        // an exception leaves exportarArquivo's try block halfway through.
        if (!m_pronto) QFile::remove(m_temp);
    }
    void Escrever(const QByteArray& bytes)
    {
        // A short write counts as a failure too, not just the -1 of an error. QFile buffers, so
        // success here does not yet mean the bytes reached the disk; Fechar checks that.
        if (m_arquivo.write(bytes) != bytes.size())
            throw EnException(QStringLiteral("O arquivo %1 não pôde ser gravado: %2").arg(m_temp, m_arquivo.errorString()));
    }
    void Fechar()
    {
        // Bytes still in the buffer may fail only now, for instance on a full disk. Checking
        // before the close makes the run stop while the previous files are still in place.
        if (!m_arquivo.flush())
            throw EnException(QStringLiteral("O arquivo %1 não pôde ser gravado: %2").arg(m_temp, m_arquivo.errorString()));
        m_arquivo.close();
    }
    // Takes the final name (the previous file goes).
    void Substituir()
    {
        // QFile::rename does not overwrite an existing file, so the old one has to go first. Call
        // Fechar before this, so that what gets renamed is complete and closed.
        if (QFile::exists(m_final) && !QFile::remove(m_final))
            throw EnException(QStringLiteral("O arquivo %1 não pôde ser substituído.").arg(m_final));
        if (!QFile::rename(m_temp, m_final))
            throw EnException(QStringLiteral("O arquivo %1 não pôde ser gravado.").arg(m_final));
        // Set after the rename succeeded, so that a failure above still lets the destructor remove
        // the temporary file.
        m_pronto = true;
    }
private:
    QString m_final, m_temp;
    QFile m_arquivo;
    bool m_pronto = false;
};

// An invoice's due date: its first instalment's, or its issue date when it
// has none.
QDate vencimento(const QVariant& primeiraParcela, const QVariant& emissao)
{
    // The first argument is the earliest due date among the invoice's receivables, a min() in the
    // selection, which is null when there are none.
    return primeiraParcela.isNull() ? emissao.toDate() : primeiraParcela.toDate();
}

// The selection's columns the files read, by their position in its rows
// (found once).
enum TnEfColuna {
    // The order is shared with kEfColunas, name for name. From ecBASEINSS to ecVALORISSRETIDO the
    // columns also run in threes, base, rate and value, for six taxes: exportarArquivo computes
    // them as ecBASEINSS + 3 * k, so nothing may be inserted in that stretch.
    ecSERIENS, ecNUMERONS, ecNFSENUMERO, ecDESCRPADRAOSERVICOS, ecINSCRFEDERAL, ecDATAEMISSAONS, ecVISTAPRAZO,
    ecCANCELADANS, ecSIGLAESTADOCLIENTE, ecCODIGOMUNICCLIENTE, ecVALORISS, ecALIQISS, ecBASEISS,
    ecBASEINSS, ecALIQINSS, ecVALORINSS, ecBASEIRRF, ecALIQIRRF, ecVALORIRRF, ecBASEPIS, ecALIQPIS, ecVALORPIS,
    ecBASECOFINS, ecALIQCOFINS, ecVALORCOFINS, ecBASECSLL, ecALIQCSLL, ecVALORCSLL, ecBASEISSRETIDO, ecALIQISSRETIDO,
    ecVALORISSRETIDO, ecVENCIMENTONS, ecOBSERVNOTA, ecTIPOINSCR, ecPRODUTRURAL, ecCODIGOCLIENTE, ecNOMEFANTASIACLIENTE,
    ecRAZAOSOCIALCLIENTE, ecENDERECOCLIENTE, ecBAIRROENDERCLIENTE, ecCODIGOESTAD, ecNOMEMUNIC, ecCEPENDERCLIENTE,
    ecDDDFONECLIENTE, ecNUMEROFONECLIENTE, ecINSCRPROD, ecINSCRESTAD, ecCODIGOSERVICOESCRIT, ecDESCRSERVICOESCRIT,
    ecUNIDSERVICOESCRIT, ecISS, ecQTDADESERVNOTAITEM, ecVALORTOTALSERVNOTAITEM, ecTotal
};
// Each name stands at the index of its enumerator. The array's size is fixed by ecTotal, so a
// forgotten name gives no compile error, just a null at the end and the later names shifted by
// one. ALIQISS here is the rate from the office's settings; the invoice's own is selected as
// ALIQISSNOTA and is not read by the files.
const char* const kEfColunas[ecTotal] = {
    "SERIENS", "NUMERONS", "NFSENUMERO", "DESCRPADRAOSERVICOS", "INSCRFEDERAL", "DATAEMISSAONS", "VISTAPRAZO",
    "CANCELADANS", "SIGLAESTADOCLIENTE", "CODIGOMUNICCLIENTE", "VALORISS", "ALIQISS", "BASEISS",
    "BASEINSS", "ALIQINSS", "VALORINSS", "BASEIRRF", "ALIQIRRF", "VALORIRRF", "BASEPIS", "ALIQPIS", "VALORPIS",
    "BASECOFINS", "ALIQCOFINS", "VALORCOFINS", "BASECSLL", "ALIQCSLL", "VALORCSLL", "BASEISSRETIDO", "ALIQISSRETIDO",
    "VALORISSRETIDO", "VENCIMENTONS", "OBSERVNOTA", "TIPOINSCR", "PRODUTRURAL", "CODIGOCLIENTE", "NOMEFANTASIACLIENTE",
    "RAZAOSOCIALCLIENTE", "ENDERECOCLIENTE", "BAIRROENDERCLIENTE", "CODIGOESTAD", "NOMEMUNIC", "CEPENDERCLIENTE",
    "DDDFONECLIENTE", "NUMEROFONECLIENTE", "INSCRPROD", "INSCRESTAD", "CODIGOSERVICOESCRIT", "DESCRSERVICOESCRIT",
    "UNIDSERVICOESCRIT", "ISS", "QTDADESERVNOTAITEM", "VALORTOTALSERVNOTAITEM",
};

// The current row of the selection, read by the columns' positions.
class TnEfLinha {
public:
    // Keeps a reference to the query, so the query must outlive this object. After each advance of
    // the query the same object reads the new row, without being built again.
    TnEfLinha(const QSqlQuery& q) : m_q(q)
    {
        // Takes the columns' layout once from the executed query, which spares a search by name
        // for dozens of columns on each row.
        const QSqlRecord layout = q.record();
        for (int c = 0; c < ecTotal; ++c) {
            m_nomes[c] = QString::fromLatin1(kEfColunas[c]);
            m_pos[c] = layout.indexOf(m_nomes[c]);
        }
    }
    // A column the selection lacks has position -1 and reads as an invalid value: empty through T,
    // 0 through I.
    QVariant V(TnEfColuna c) const { return m_pos[c] < 0 ? QVariant() : m_q.value(m_pos[c]); }
    QString T(TnEfColuna c) const { return efTexto(V(c)); }
    int I(TnEfColuna c) const { return V(c).toInt(); }
    // The column's name goes along with the value, which is why the names are kept beside the
    // positions.
    Decimal D(TnEfColuna c) const { return Decimal::fromVariant(V(c), Decimal::Scale, m_nomes[c]); }
private:
    const QSqlQuery& m_q;
    int m_pos[ecTotal];
    QString m_nomes[ecTotal];
};

// The positions in a record's table of the fields a row sets, in the order
// named (found once).
class TnEfCampos {
public:
    TnEfCampos(const TnRegistroFixo& r, std::initializer_list<QString> nomes)
    {
        // Positions are stored in the order the names are given. That order has to match the enum
        // used as index in exportarArquivo, since the compiler does not check the pairing.
        for (const QString& n : nomes) m_pos.push_back(r.Indice(n));
    }
    // No bounds check: the index must be below the number of names given to the constructor.
    qsizetype operator[](int i) const { return m_pos[size_t(i)]; }
private:
    std::vector<qsizetype> m_pos;
};

} // namespace

void TTarvoDPExportFinFiscal::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    // Both flags stay false until listaNaturezas is asked for the office's own natures.
    FEhEscritFloripa = false;
    FEhEscritSaoBento = false;
    // The files go to the user's documents unless another folder is chosen.
    Param(QStringLiteral("pArqDestinoNota"))
        .SetAsString(QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    // Fires on later changes of a parameter; the state for the initial values is set by
    // DepoisConfigurar, which calls ParamChange itself.
    npqPowerParam.OnParamChange = [this](TnParamItem& p) { ParamChange(p); };
    Param(QStringLiteral("pCSTISS")).OnBotao = [this] { DoCstIssButtonClick(); };
}

void TTarvoDPExportFinFiscal::DoCstIssButtonClick()
{
    const QString cst = nServicosFiscais::SelecionarCstImposto(2, QString(), QDate());
    // An empty answer means nothing was chosen, and the parameter keeps its value.
    if (cst.isEmpty()) return;
    Param(QStringLiteral("pCSTISS")).SetAsString(cst);
    // The module may have no form, so the refresh of the screen is conditional while the parameter
    // is set either way.
    if (Form()) Form()->AtualizarParametros();
}

void TTarvoDPExportFinFiscal::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    // Runs the three parameters that control others through ParamChange once, so that the
    // dependent fields start out matching the values they were configured with.
    for (const char* nome : {"pTipo", "pTrocarSerie", "GerarItensNota"}) ParamChange(Param(QString::fromLatin1(nome)));
    if (form) form->AtualizarParametros();
}

void TTarvoDPExportFinFiscal::ParamChange(TnParamItem& p)
{
    // Empty or non-numeric text becomes 0, which turns the dependent fields off just like an
    // explicit "no".
    const int v = p.GetAsString().trimmed().toInt();
    // Enabled and required go together: a field that is switched off must not remain required, or
    // the user would be asked for a value that cannot be typed.
    auto ligar = [this, v](const char* nome, bool ligado) {
        npqPowerParam.EdEnabledField(QString::fromLatin1(nome), ligado);
        npqPowerParam.EdRequiredField(QString::fromLatin1(nome), ligado);
    };
    // Names are compared without regard to case. A parameter other than these three changes no
    // field and just refreshes the form.
    if (p.Nome.compare(QStringLiteral("pTipo"), Qt::CaseInsensitive) == 0) {
        ligar("pArqDestinoNota", v == 1);
    } else if (p.Nome.compare(QStringLiteral("pTrocarSerie"), Qt::CaseInsensitive) == 0) {
        ligar("pNovaSerie", v == 1);
    } else if (p.Nome.compare(QStringLiteral("GerarItensNota"), Qt::CaseInsensitive) == 0) {
        ligar("pDetalharPisCofins", v == 1);
        ligar("pCSTISS", v == 1);
    }
    if (Form()) Form()->AtualizarParametros();
}

void TTarvoDPExportFinFiscal::ValidarDado()
{
    TnDMPowerParam::ValidarDado();
    const int tipo = Param(QStringLiteral("pTipo")).GetAsString().trimmed().toInt();
    // Both natures go by their length, blanks included: 4 characters pass for every type, 6 only
    // for type 1 and 7 only for type 2. So "593301" is accepted for the files and refused for type
    // 2, while "9203001" is the opposite.
    for (const char* nome : {"pNaturezaAVista", "pNaturezaAPrazo"}) {
        const int n = int(Param(QString::fromLatin1(nome)).GetAsString().size());
        const bool ok = n == 4 || (tipo == 1 && n == 6) || (tipo == 2 && n == 7);
        if (!ok) throw EnParam(QString::fromLatin1(nome), QStringLiteral("Natureza inválida para este tipo de operação!"));
    }
    // The members are set after the checks, so a refused nature leaves the values of the previous
    // run untouched. The queries and the export read these members, so ValidarDado has to come
    // before Executar.
    FDataInicial = Param(QStringLiteral("pDataInicial")).GetAsDate();
    FDataFinal = Param(QStringLiteral("pDataFinal")).GetAsDate();
    FSerieNS = Param(QStringLiteral("pSerieNS")).GetAsString().trimmed();
    FCodigoEscrit = Param(QStringLiteral("pCodigoEscrit")).GetAsString().trimmed().toInt();
    FNaturezaAVista = Param(QStringLiteral("pNaturezaAVista")).GetAsString();
    FNaturezaAPrazo = Param(QStringLiteral("pNaturezaAPrazo")).GetAsString();
    FTrocarSerie = Param(QStringLiteral("pTrocarSerie")).GetAsString().trimmed().toInt() == 1;
    FNovaSerie = Param(QStringLiteral("pNovaSerie")).GetAsString();
}

void TTarvoDPExportFinFiscal::RegistrarErro(const QString& mensagem)
{
    // The list and the flag are set together; RelatorioErros looks at the flag first and prints
    // nothing without it.
    FListaErro << mensagem;
    FPossuiErro = true;
}

TnClientDataSet* TTarvoDPExportFinFiscal::AbrirConsulta(const QString& sql, const QVariantList& valores, bool editavel)
{
    // The handler set here refers to this module, so the data set must not reconcile after the
    // module is gone.
    TnClientDataSet* ds = TnDMSQLDataSet::Instance().ExecutarSQL(sql, valores, editavel);
    ds->OnReconcileError = [this](TnClientDataSet& d, const TnReconcileError& e, TnDeltaRecord& linha,
                                  TnReconcileAction& acao) {
        QString empresa;
        // The company goes in front of the message when the data set has that column, as in
        // "CodigoEmpresa:12  message"; otherwise the message starts with the two blanks.
        if (d.FindField(QStringLiteral("CodigoEmpresa")))
            empresa = QStringLiteral("CodigoEmpresa:") + linha.Value(QStringLiteral("CodigoEmpresa")).toString();
        RegistrarErro(empresa + QStringLiteral("  ") + e.Message);
        // Answers Skip for the failing record and leaves its message in the list, to be shown by
        // RelatorioErros at the end.
        acao = TnReconcileAction::Skip;
    };
    return ds;
}

void TTarvoDPExportFinFiscal::RelatorioErros()
{
    // Nothing is shown for a run without errors. Otherwise the office comes first, then the
    // messages in the order they were registered.
    if (!FPossuiErro) return;
    Msg(ntMsgErro, QStringLiteral("Escritório %1").arg(FCodigoEscrit));
    for (const QString& l : FListaErro) Msg(ntMsgErro, l);
    if (!FListaErro.isEmpty()) Msg(ntMsgAviso, QStringLiteral("Alguns registros não foram gravados devido a erros, verificar!"));
}

template <class Linha>
QString TTarvoDPExportFinFiscal::PegarSerieExportacao(const Linha& linha) const
{
    // Replaces the series in what is written out. The invoice's own series remains the key for
    // grouping rows and for looking up totals, so do not use this result for either.
    return FTrocarSerie ? FNovaSerie : efTexto(linha, m_posNota.Serie);
}

template <class Linha>
bool TTarvoDPExportFinFiscal::NotaAtiva(const Linha& linha) const
{
    // Only "1" means cancelled; null, empty and other values count as active. The position comes
    // from m_posNota, so the row must have the columns of the latest abrirNotas.
    return efTexto(linha, m_posNota.Cancelada).trimmed() != QStringLiteral("1");
}

int TTarvoDPExportFinFiscal::PegarTabCtbFis(int empresa, int estab, int cfop) const
{
    // The key joins the three numbers with '|', so company 1 with establishment 23 cannot be
    // mistaken for company 12 with establishment 3. The map is filled by carregarNaturezas.
    const auto it = m_tabCtb.constFind(QStringLiteral("%1|%2|%3").arg(empresa).arg(estab).arg(cfop));
    // A nature missing from the destination shows up here, when it is first needed, and not while
    // the map is loaded. The message names company, establishment and nature so the user can
    // register it.
    if (it == m_tabCtb.constEnd())
        throw EnException(QStringLiteral("Natureza não existente no destino! \r\nEmpresa: %1\r\nFilial: %2\r\nCFOP: %3")
                              .arg(empresa).arg(estab).arg(cfop));
    return *it;
}

void TTarvoDPExportFinFiscal::Executar()
{
    TnDMPowerParam::Executar();
    // The run starts from empty state, because the same module can be executed again and the maps
    // below are added to, not replaced, by the methods that fill them.
    FPossuiErro = false;
    FListaErro.clear();
    FGerarItensNota = Param(QStringLiteral("GerarItensNota")).GetAsString().trimmed() == QStringLiteral("1");
    m_tabCtb.clear();
    m_destinos.clear();
    m_municipios.clear();
    m_qtdLinhas = 0;
    m_totais.clear();
    const int tipo = Param(QStringLiteral("pTipo")).GetAsString().trimmed().toInt();
    const QString movimento = Param(QStringLiteral("pMovimento")).GetAsString();

    // Comes first: the office's state, municipality and company decide the natures to load and the
    // marks written in the observations.
    gerarEscritorio();
    if (!m_temEscritorio) {
        Msg(ntMsgErro, QStringLiteral("É necessário configurar Empresa/Filial para o Escritório!"));
        return;
    }
    // The totals have to be loaded before exportarArquivo, since valorContabil reads them for
    // every row and no second query may run while the selection is open.
    if (tipo == 1) {
        // The files are written as the invoices are read.
        gerarValoresRessarcDescNotas();
        exportarArquivo();
        return;
    }
    // The movement parameter is a text searched for digits: '2' loads the office's own natures,
    // '1' in the next step collects the client companies. A text holding both does both.
    if (tipo == 2 && movimento.contains(u'2')) validarNaturezasEscrit();
    // For another type, or without '1', the walk just counts the rows and reports clients without
    // a municipality.
    m_qtdLinhas = percorrerNotas(tipo == 2 && movimento.contains(u'1'));
    gerarValoresRessarcDescNotas();
    // Without rows there is nothing to post: the user gets the message and IntegracaoFiscal is not
    // called.
    if (m_qtdLinhas == 0) {
        m_destinos.clear();
        m_municipios.clear();
        avisarSemNotas();
        return;
    }
    IntegracaoFiscal();
}

void TTarvoDPExportFinFiscal::avisarSemNotas()
{
    Msg(ntMsgErro, QStringLiteral("Não foram encontradas notas fiscais neste escritório/período!"));
}

void TTarvoDPExportFinFiscal::gerarEscritorio()
{
    // Cleared before the query, so that an office not found does not leave the previous one's data
    // in use.
    m_temEscritorio = false;
    m_escritorio = QSqlRecord();
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select es.CODIGOMUNIC, es.SIGLAESTADO, e.CODIGOESCRIT, es.CODIGOEMPRESA, es.CODIGOESTAB, "
                       "pf.CODIGOPESSOA, es.INSCRFEDERAL, es.NOMEESTAB, es.TIPOINSCR, es.CODIGOATIVMUNIC, "
                       "pf.CODIGOPESSOAFIN as CODIGOPESSOAFINESCRIT, pf.INSCFEDERAL as INSCFEDERALPESSOAFIN, "
                       "(select min(VE.SIGLAESTADO) from PESSOAENDERECO PE join VENDERECO VE on VE.CODIGOENDERECO = PE.CODIGOENDERECO "
                       "where PE.CODIGOPESSOAFIN = pf.CODIGOPESSOAFIN and PE.PADRAO = '1') as SIGLAESTADOPESSOAFIN from ESCRITORIO e "
                       "join ESTAB es on e.CODIGOEMPRESA = es.CODIGOEMPRESA and e.CODIGOESTAB = es.CODIGOESTAB "
                       "left join PESSOAFINANCEIRO pf on pf.CODIGOPESSOAFIN = e.CODIGOESCRIT where e.CODIGOESCRIT = ?"),
        {FCodigoEscrit});
    // The record is taken after next(), so it carries the row's values and not just the column
    // names. The join with ESTAB leaves out an office with no matching company and establishment,
    // which Executar reports as missing configuration; the financial person is optional and its
    // columns may be null.
    if (q.next()) {
        m_escritorio = q.record();
        m_temEscritorio = true;
    }
}

QList<int> TTarvoDPExportFinFiscal::listaNaturezas(int tipo)
{
    // In this order: the cash nature, then the one for payment by instalments. Used as they are
    // for the client companies.
    const QList<int> parametros{FNaturezaAVista.toInt(), FNaturezaAPrazo.toInt()};
    // The argument is not the pTipo parameter: 2 asks for the office's own natures and 1 for those
    // of a client company. Only 2 recomputes the two office flags, so asking for 1 later leaves
    // them as they were.
    if (tipo != 2) return parametros;
    FEhEscritFloripa = false;
    FEhEscritSaoBento = false;
    // Reads the office loaded by gerarEscritorio. In state SC, municipality 88 or 237 sets its
    // flag and gives the six fixed natures; another office gets the two from the parameters.
    const bool sc = efTexto(m_escritorio, "SIGLAESTADO").trimmed() == QStringLiteral("SC");
    const int munic = efInteiro(m_escritorio, "CODIGOMUNIC");
    if (sc && munic == 88) FEhEscritFloripa = true;
    if (sc && munic == 237) FEhEscritSaoBento = true;
    return FEhEscritFloripa || FEhEscritSaoBento ? kEfNaturezasSC : parametros;
}

void TTarvoDPExportFinFiscal::validarNaturezasEscrit()
{
    // Loads the natures and does not reject missing ones itself: one absent from CFOP raises its
    // error later, in PegarTabCtbFis.
    carregarNaturezas(efInteiro(m_escritorio, "CODIGOEMPRESA"), efInteiro(m_escritorio, "CODIGOESTAB"), listaNaturezas(2));
}

void TTarvoDPExportFinFiscal::carregarNaturezas(int empresa, int estab, const QList<int>& naturezas)
{
    // One "?" per nature, so two natures give "in (?, ?)" with the values company, establishment,
    // nature, nature. The list must not be empty, or the clause would have nothing between its
    // parentheses; listaNaturezas returns two or six.
    QString marcas;
    QVariantList valores{empresa, estab};
    for (int n : naturezas) {
        marcas += marcas.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        valores << n;
    }
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP, CODIGOTABCTBFISVLRCONTABIL from CFOP "
                       "where CODIGOEMPRESA = ? and CODIGOESTAB = ? and CODIGOCFOP in (")
            + marcas + QStringLiteral(")"),
        valores);
    // Adds to the map without clearing it, because the office and several companies share it.
    // Loading the same company again writes the same keys over. A null code is stored as 0.
    while (q.next())
        m_tabCtb.insert(QStringLiteral("%1|%2|%3").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt()),
                        q.value(3).toInt());
}

void TTarvoDPExportFinFiscal::anotarDestino(int empresa, int estab)
{
    // m_destinos is kept sorted by company and then establishment. The search gives either the
    // existing entry or the place where a new one keeps the order.
    auto it = std::lower_bound(m_destinos.begin(), m_destinos.end(), std::pair{empresa, estab},
                               [](const TnEmpresaDestino& d, const std::pair<int, int>& k) {
                                   return std::pair{d.CodigoEmpresa, d.CodigoEstab} < k;
                               });
    // Known already: returning here avoids the configuration check and the key queries below.
    if (it != m_destinos.end() && it->CodigoEmpresa == empresa && it->CodigoEstab == estab) return;
    auto& sql = TnDMSQLDataSet::Instance();
    TnEmpresaDestino d;
    d.CodigoEmpresa = empresa;
    d.CodigoEstab = estab;
    // An establishment without fiscal configuration is still listed, with CfgFiscal left as it was
    // and no natures loaded for it.
    if (nServicosFiscais::ChecarConfiguracaoEstabFis(empresa, estab)) {
        d.CfgFiscal = true;
        carregarNaturezas(empresa, estab, listaNaturezas(1));
    }
    // The next keys are looked up per company, so the condition leaves the establishment out.
    const TnCondicao daEmpresa(QStringLiteral("CODIGOEMPRESA = ?"), {empresa});
    d.ChaveLcto = sql.PegarProximoCodigo(QStringLiteral("LCTOFISENT"), QStringLiteral("CHAVELCTOFISENT"), daEmpresa).toLongLong();
    d.ChaveLctoRetido =
        sql.PegarProximoCodigo(QStringLiteral("LCTOFISENTRETIDO"), QStringLiteral("CHAVELCTOFISENTRETIDO"), daEmpresa)
            .toLongLong();
    // The position found above is still good, since nothing between the two steps touches
    // m_destinos.
    m_destinos.insert(it, d);
}

QString TTarvoDPExportFinFiscal::filtroNotas(QVariantList& valores, bool aposChave) const
{
    // Appends the conditions and their values in step, since the parameters are matched by
    // position. The caller has to add further conditions, and their values, after this call and in
    // the same order.
    QString sql = QStringLiteral(" where sn.CODIGOESCRIT = ?");
    valores << FCodigoEscrit;
    // An empty series means invoices of all series.
    if (!FSerieNS.isEmpty()) {
        sql += QStringLiteral(" and sn.SERIENS = ?");
        valores << FSerieNS;
    }
    // With neither date given, the period is not restricted. The limits of between are inclusive,
    // so an invoice issued on the first or last day is selected.
    if (FDataInicial.isValid() || FDataFinal.isValid()) {
        // After a key the read starts at that key in the key's index; on
        // the column itself the period would be read by the emission's
        // index, over the whole period at each key.
        sql += aposChave ? QStringLiteral(" and coalesce(sn.DATAEMISSAONS, sn.DATAEMISSAONS) between ? and ?")
                         : QStringLiteral(" and sn.DATAEMISSAONS between ? and ?");
        valores << FDataInicial << FDataFinal;
    }
    return sql;
}

QString TTarvoDPExportFinFiscal::faixaNotas(const QString& tabela, const std::optional<TnChaveNota>& apos,
                                            const std::optional<TnChaveNota>& ate, QVariantList& valores)
{
    // Row values: the key's index starts the read right after `apos` and
    // stops at `ate`.
    QString sql;
    // Row values compare the series first and the number second: after ("A", 10) come ("A", 11)
    // and ("B", 1), but not ("A", 10) itself.
    if (apos) {
        sql += QStringLiteral(" and (%1.SERIENS, %1.NUMERONS) > (?, ?)").arg(tabela);
        valores << apos->first << apos->second;
    }
    // This end is included while the start is not, so consecutive ranges that reuse the last key
    // as the next start neither repeat nor lose an invoice. Leaving out either key leaves that
    // side open.
    if (ate) {
        sql += QStringLiteral(" and (%1.SERIENS, %1.NUMERONS) <= (?, ?)").arg(tabela);
        valores << ate->first << ate->second;
    }
    return sql;
}

std::optional<TTarvoDPExportFinFiscal::TnChaveNota> TTarvoDPExportFinFiscal::chaveAdiante(const std::optional<TnChaveNota>& apos,
                                                                                          int n) const
{
    // Finds the key that closes a block of n invoices after the given one, ready to be passed as
    // the upper limit. It counts rows of SERVICONOTA without joining the items, so an invoice with
    // many items counts once and is not split between blocks.
    QVariantList valores;
    QString sql = QStringLiteral("select sn.SERIENS, sn.NUMERONS from SERVICONOTA sn") + filtroNotas(valores, apos.has_value());
    sql += faixaNotas(QStringLiteral("sn"), apos, std::nullopt, valores);
    // The n-th row is at offset n - 1: a block of 500 reads offset 499. So n must be at least 1.
    sql += QStringLiteral(" order by sn.SERIENS, sn.NUMERONS limit 1 offset %1").arg(n - 1);
    QSqlQuery q = nDMConexao().Executar(sql, valores);
    // Fewer than n invoices remain: with no key as upper limit, the last block is read to its end.
    if (!q.next()) return std::nullopt;
    return TnChaveNota{q.value(0).toString(), q.value(1).toInt()};
}

QSqlQuery TTarvoDPExportFinFiscal::abrirNotas(const std::optional<TnChaveNota>& apos, const std::optional<TnChaveNota>& ate,
                                              TnColunasNotas colunas)
{
    // The list of clients left out belongs to one selection. Report it with avisarSemEndereco
    // before opening another, or its names are lost here.
    m_semEndereco.clear();
    m_semEnderecoVistos.clear();
    // The client, the office's settings and the invoice's keys: what every
    // reading takes (the rows' order, the clients without a municipality,
    // the destination companies).
    QString sql = QStringLiteral(
        "select sn.SERIENS, sn.NUMERONS, cl.CODIGOEMPRESA, cl.CODIGOESTAB, cl.CODIGOCLIENTE, cl.RAZAOSOCIALCLIENTE, "
        "cl.SIGLAESTADO as SIGLAESTADOCLIENTE, cl.CODIGOMUNIC as CODIGOMUNICCLIENTE");
    // The column sets grow from one to the next: the walk takes the first group, the postings add
    // this one and the files add the third as well. The due date is a subquery so that several
    // instalments do not multiply the invoice's rows.
    if (colunas != TnColunasNotas::Percurso) {
        // What the postings take.
        sql += QStringLiteral(
            ", sn.CODIGOESCRIT, sn.DATAEMISSAONS, sn.VISTAPRAZO, sn.VALORBRUTO, sn.BASEIRRF, sn.BASECSLL, sn.BASEPIS, "
            "sn.BASECOFINS, sn.BASEISS, sn.BASEINSS, sn.BASEISSRETIDO, sn.VALORIRRF, sn.VALORCSLL, sn.VALORPIS, sn.VALORCOFINS, "
            "sn.VALORISS, sn.VALORINSS, sn.VALORISSRETIDO, sn.ALIQISSRETIDO, sn.ALIQISS as ALIQISSNOTA, cl.CODIGOPESSOA, "
            "cl.INSCRFEDERAL, cl.INSCRESTAD, cfg.ALIQISS, cfg.ALIQIRRF, cfg.ALIQINSS, cfg.ALIQCSLL, cfg.ALIQPIS, cfg.ALIQCOFINS, "
            "coalesce(cfg.DEDUZIRRESSARCIMENTOS, '0') as DEDUZIRRESSARCIMENTOS, cfg.SOMARDESCONTOS, cfg.DESCRPADRAOSERVICOS, "
            "mu.NOMEMUNIC, se.DESCRSERVICOESCRIT, se.CODIGOSERVICOESCRIT, se.UNIDSERVICOESCRIT, se2.TIPOSERVICO, "
            "coalesce(se.INTEGRACAOFISCAL, 'O') as INTEGRACAOFISCAL, sni.VALORTOTALSERVNOTAITEM, sni.QTDADESERVNOTAITEM, "
            "sn.CANCELADANS, se.ISS, snc.NFSENUMERO, (select min(cr.DATAVCTOCR) from CONTARECEBER cr "
            "where cr.CODIGOESCRIT = sn.CODIGOESCRIT and cr.SERIENS = sn.SERIENS and cr.NUMERONS = sn.NUMERONS) as VENCIMENTONS");
    }
    if (colunas == TnColunasNotas::Arquivos) {
        // What the files take besides.
        sql += QStringLiteral(
            ", sn.VALORSERVICO, sn.VALORLIQUIDO, sn.OBSERVNOTA, cl.NOMEFANTASIACLIENTE, cl.LOGRADCLIENTE, cl.ENDERECOCLIENTE, "
            "cl.BAIRROENDERCLIENTE, cl.NUMENDERCLIENTE, cl.DDDFONECLIENTE, cl.NUMEROFONECLIENTE, cl.CEPENDERCLIENTE, cl.TIPOINSCR, "
            "cl.PRODUTRURAL, cl.INSCRPROD, mu.CODIGOESTAD, mu.VALORMINISSRETIDO, sni.VALORUNITSERVNOTAITEM");
    }
    // A left join, so an invoice without items still gives one row, with the item columns null.
    sql += QStringLiteral(
        " from SERVICONOTA sn left outer join SERVICONOTAITEM sni on sn.CODIGOESCRIT = sni.CODIGOESCRIT "
        "and sn.SERIENS = sni.SERIENS and sn.NUMERONS = sni.NUMERONS ");
    // Joined by their keys: each gives a row at most, for the columns read.
    if (colunas != TnColunasNotas::Percurso) {
        // The service is joined twice. The first join accepts types 1 and 2, so for another type
        // the description, code and unit are null; the second accepts any type and supplies
        // TIPOSERVICO. Neither removes the row.
        sql += QStringLiteral(
            "left outer join SERVICOESCRIT se on sni.CODIGOSERVICOESCRIT = se.CODIGOSERVICOESCRIT and se.TIPOSERVICO in (1, 2) "
            "left outer join SERVICOESCRIT se2 on sni.CODIGOSERVICOESCRIT = se2.CODIGOSERVICOESCRIT "
            "left join SERVICONOTACOMPLEM snc on snc.CODIGOESCRIT = sn.CODIGOESCRIT and snc.SERIENS = sn.SERIENS "
            "and snc.NUMERONS = sn.NUMERONS ");
    }
    // These are inner joins: an invoice without its client, or an office without settings, is not
    // selected at all.
    sql += QStringLiteral(
        "join CLIENTE cl on sn.CODIGOCLIENTE = cl.CODIGOCLIENTE "
        "join CFGESCRITORIO cfg on sn.CODIGOESCRIT = cfg.CODIGOESCRIT");
    // The municipality is optional in the join. Clients without one are dropped in proximaNota,
    // where their names can be collected for the warning.
    if (colunas != TnColunasNotas::Percurso)
        sql += QStringLiteral(" left join MUNICIPIO mu on cl.SIGLAESTADO = mu.SIGLAESTADO and cl.CODIGOMUNIC = mu.CODIGOMUNIC");
    QVariantList valores;
    // Filter first, range second: the values are appended in the order of the question marks in
    // the text.
    sql += filtroNotas(valores, apos.has_value());
    sql += faixaNotas(QStringLiteral("sn"), apos, ate, valores);
    // The items of an invoice in their own order.
    sql += QStringLiteral(" order by sn.SERIENS, sn.NUMERONS, sni.SEQSERVNOTAITEM");
    QSqlQuery q = nDMConexao().Executar(sql, valores);
    const QSqlRecord layout = q.record();
    auto pos = [&](const char* coluna) { return layout.indexOf(QString::fromLatin1(coluna)); };
    // Filled by position, so this list must follow the order of the members of m_posNota. In the
    // shortest column set the amount and the flags are not selected and get -1; do not call
    // valorContabil on such rows. A later abrirNotas replaces these positions for every method
    // that reads them.
    m_posNota = {pos("SERIENS"), pos("NUMERONS"), pos("CANCELADANS"), pos("VALORBRUTO"), pos("DEDUZIRRESSARCIMENTOS"),
                 pos("SOMARDESCONTOS"), pos("CODIGOEMPRESA"), pos("CODIGOESTAB"), pos("SIGLAESTADOCLIENTE"),
                 pos("CODIGOMUNICCLIENTE"), pos("CODIGOCLIENTE"), pos("RAZAOSOCIALCLIENTE")};
    return q;
}

// Counts rows and not invoices: one with three items counts three times. Clients without a
// municipality are left out as in proximaNota, so the count matches the steps the progress bar
// takes.
int TTarvoDPExportFinFiscal::contarNotas() const
{
    QVariantList valores;
    const QString sql = QStringLiteral(
        "select count(*) from SERVICONOTA sn left outer join SERVICONOTAITEM sni on sn.CODIGOESCRIT = sni.CODIGOESCRIT "
        "and sn.SERIENS = sni.SERIENS and sn.NUMERONS = sni.NUMERONS "
        "join CLIENTE cl on sn.CODIGOCLIENTE = cl.CODIGOCLIENTE "
        "join CFGESCRITORIO cfg on sn.CODIGOESCRIT = cfg.CODIGOESCRIT")
        + filtroNotas(valores) + QStringLiteral(" and cl.CODIGOMUNIC is not null");
    QSqlQuery q = nDMConexao().Executar(sql, valores);
    return q.next() ? q.value(0).toInt() : 0;
}

bool TTarvoDPExportFinFiscal::proximaNota(QSqlQuery& q)
{
    while (q.next()) {
        // Rows of a client without a municipality are not handed on, whatever the caller is doing,
        // so read the selection through this method and not with next().
        if (q.isNull(m_posNota.Munic)) {
            const QString cliente =
                QStringLiteral("%1 - %2").arg(q.value(m_posNota.Cliente).toInt()).arg(efTexto(q.value(m_posNota.RazaoSocial)));
            // The set tells whether the client was noted already, and the list keeps the order of
            // first appearance: a client with five invoices is named once.
            if (!m_semEnderecoVistos.contains(cliente)) {
                m_semEnderecoVistos.insert(cliente);
                m_semEndereco << cliente;
            }
            continue;
        }
        return true;
    }
    return false;
}

void TTarvoDPExportFinFiscal::avisarSemEndereco()
{
    // Nothing to report, either because no client was left out or because the list was already
    // shown.
    if (m_semEndereco.isEmpty()) return;
    Msg(ntMsgAviso, QStringLiteral("Foram encontrados clientes sem endereço padrão cadastrado, suas notas fiscais não "
                                   "foram integradas. Efetue a correção em: Cadastros / Pessoas "));
    for (const QString& c : m_semEndereco) Msg(ntMsgAviso, c);
    // Emptied after showing, so that a second call does not repeat the warning. The set of clients
    // seen is kept until the next abrirNotas, and a client already named is not listed again for
    // this selection.
    m_semEndereco.clear();
}

int TTarvoDPExportFinFiscal::percorrerNotas(bool destinos)
{
    m_destinos.clear();
    m_municipios.clear();
    int linhas = 0;
    // The companies are looked up once the rows are read: nothing else
    // runs on the connection while the query is open.
    std::set<std::pair<int, int>> empresas;
    QSet<QString> municipios;
    // Reads the shortest column set, enough for the count and the destinations.
    QSqlQuery q = abrirNotas(std::nullopt, std::nullopt, TnColunasNotas::Percurso);
    while (proximaNota(q)) {
        ++linhas;
        // Without destinations the loop merely counts, and the rows still pass through
        // proximaNota.
        if (!destinos) continue;
        const int empresa = q.value(m_posNota.Empresa).toInt(), estab = q.value(m_posNota.Estab).toInt();
        // A client tied to no company or no establishment reads as 0 here and has no destination
        // of its own, though its row is counted.
        if (empresa != 0 && estab != 0) empresas.emplace(empresa, estab);
        // State and municipality make the key, such as "SC|88", because the municipality's code is
        // joined to its table together with the state.
        const QString municipio = efTexto(q, m_posNota.Estado) + u'|' + efTexto(q, m_posNota.Munic);
        if (!municipios.contains(municipio)) {
            municipios.insert(municipio);
            m_municipios << municipio;
        }
    }
    // Releases the connection before anotarDestino runs its own queries.
    q.finish();
    // The set has removed repeats and sorted the pairs, so each company is looked up once.
    for (const auto& [empresa, estab] : empresas) anotarDestino(empresa, estab);
    avisarSemEndereco();
    return linhas;
}

void TTarvoDPExportFinFiscal::gerarValoresRessarcDescNotas()
{
    QVariantList valores;
    const QString sql = QStringLiteral(
        "select sn.SERIENS, sn.NUMERONS, se.TIPOSERVICO, sum(sni.VALORTOTALSERVNOTAITEM) as TOTAL from SERVICONOTA sn "
        "join SERVICONOTAITEM sni on sni.CODIGOESCRIT = sn.CODIGOESCRIT and sni.SERIENS = sn.SERIENS "
        "and sni.NUMERONS = sn.NUMERONS join SERVICOESCRIT se on se.CODIGOSERVICOESCRIT = sni.CODIGOSERVICOESCRIT")
        + filtroNotas(valores)
        + QStringLiteral(" and se.TIPOSERVICO in (2, -1, -2) group by sn.SERIENS, sn.NUMERONS, se.TIPOSERVICO");
    // One query totals the items of the whole period per invoice and service type, which avoids a
    // query per invoice while the selection is being read. An invoice has an entry just for the
    // types it contains. m_totais is not cleared here; Executar does it.
    QSqlQuery q = nDMConexao().Executar(sql, valores);
    while (q.next())
        m_totais.insert(TnChaveTotal{q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt()},
                        Decimal::fromVariant(q.value(3), Decimal::Scale, QStringLiteral("TOTAL")));
}

template <class Linha>
Decimal TTarvoDPExportFinFiscal::valorContabil(const Linha& r) const
{
    // Starts from the gross value and, by the office's two flags, subtracts the total of services
    // of type 2 and adds that of type -2. With both flags "1", a gross of 1000, 150 of type 2 and
    // 50 of type -2 give 1000 - 150 + 50 = 900. The result can be negative, and exportarArquivo
    // then leaves the invoice out.
    Decimal v = Decimal::fromVariant(r.value(m_posNota.ValorBruto), Decimal::Scale, QStringLiteral("VALORBRUTO"));
    if (efTexto(r, m_posNota.Deduzir).trimmed() == QStringLiteral("1"))
        v = v - totalTipo(r, 2);
    if (efTexto(r, m_posNota.Somar).trimmed() == QStringLiteral("1"))
        v = v + totalTipo(r, -2);
    return v;
}

template <class Linha>
Decimal TTarvoDPExportFinFiscal::totalTipo(const Linha& r, int tipo) const
{
    // An invoice without services of that type has no entry and gets a default Decimal, so the sum
    // is unchanged. The key uses the row's own series, not the one chosen for the export.
    return m_totais.value(TnChaveTotal{efTexto(r, m_posNota.Serie), r.value(m_posNota.Numero).toInt(), tipo});
}

QString TTarvoDPExportFinFiscal::FPastaDestino() const
{
    // Param() is not const, hence the cast; nothing is changed. On Windows the backslashes become
    // '/', so "C:\Fiscal" ends up as "C:/Fiscal/".
    QString pasta = QDir::fromNativeSeparators(
        const_cast<TTarvoDPExportFinFiscal*>(this)->Param(QStringLiteral("pArqDestinoNota")).GetAsString().trimmed());
    // The file names are joined straight to this text, so it has to end with '/'.
    if (!pasta.endsWith(u'/')) pasta += u'/';
    return pasta;
}

void TTarvoDPExportFinFiscal::exportarArquivo()
{
    // Counted before the selection is opened: on PostgreSQL a query run
    // while the selection is read would take its place on the connection.
    const int linhas = contarNotas();
    QSqlQuery q = abrirNotas();
    // The first row is fetched before anything is created, so a period without invoices leaves the
    // folder and its previous files alone. It is also why the main loop tests at its end: this row
    // is still to be handled.
    if (!proximaNota(q)) {
        avisarSemEndereco();
        avisarSemNotas();
        return;
    }
    // The invoice's values are read from the query's row.
    const QSqlQuery& r = q;
    const TnEfLinha l(q);
    auto T = [&](TnEfColuna c) { return l.T(c); };
    auto I = [&](TnEfColuna c) { return l.I(c); };
    auto D = [&](TnEfColuna c) { return l.D(c); };
    const QString pasta = FPastaDestino();
    // Asked before the progress bar appears. The first button creates the folder with its parents;
    // any other answer ends the run with an exception, which leaves this method because the try
    // block starts further down.
    if (!QDir(pasta).exists()) {
        const int resposta = nMessageDlg(QStringLiteral("A Pasta da Nota informada não existe, deseja criar?"), mtWarning,
                                  {QStringLiteral("Sim"), QStringLiteral("Não")});
        if (resposta == 0 && !QDir().mkpath(pasta))
            throw EnException(QStringLiteral("A pasta %1 não pôde ser criada.").arg(QDir::toNativeSeparators(pasta)));
        if (resposta != 0)
            throw EnException(QStringLiteral("Os arquivos não podem ser gerados: a pasta %1 não existe.")
                                  .arg(QDir::toNativeSeparators(pasta)));
    }
    SetProgressoVisivel(true);
    // The total is the number of rows, as the bar advances once per row read.
    ConfigurarProgressoParcial(linhas, QStringLiteral("Processando Arquivos..."));

    const TnArquivoFixo formato(kEfLeiaute, 0);
    // A nature of 4 characters gives a record of 497, otherwise 499.
    const bool naturezaCurta = FNaturezaAVista.size() == 4;
    const auto regNota = efRegistroNota(naturezaCurta ? 4 : 6);
    const auto regCliente = efRegistroCliente();
    const auto regServico = efRegistroServico();
    const auto regItem = efRegistroNotaItem();
    // For an office in state SC, municipality 137, the observation gets a two-character mark in
    // front.
    const bool escritSC137 = efTexto(m_escritorio, "SIGLAESTADO").trimmed() == QStringLiteral("SC")
                             && efInteiro(m_escritorio, "CODIGOMUNIC") == 137;

    // The fields each row sets, by their positions in the tables.
    enum { nInscr, nEstado, nNatureza, nMunic, nNumero, nNumeroFinal, nSerie, nEmissao, nContabil, nAliqIss, nBaseIss,
           nValorIss, nImpostos, nVencimento = nImpostos + 18, nCancelada, nObservacao };
    // Same order as the groups of three in TnEfColuna, starting at ecBASEINSS; the loop over the
    // taxes uses one number for both.
    const QString impostos[] = {QStringLiteral("INSS"), QStringLiteral("IRRF"), QStringLiteral("PIS"),
                                QStringLiteral("COFINS"), QStringLiteral("CSLL"), QStringLiteral("ISS retido")};
    const TnEfCampos fNota(*regNota, {QStringLiteral("inscrição federal"), QStringLiteral("estado"), QStringLiteral("natureza"),
                                      QStringLiteral("município"), QStringLiteral("número"), QStringLiteral("número final"),
                                      QStringLiteral("série"), QStringLiteral("emissão"), QStringLiteral("valor contábil"),
                                      QStringLiteral("alíquota ISS"), QStringLiteral("base ISS"), QStringLiteral("valor ISS"),
                                      QStringLiteral("base ") + impostos[0], QStringLiteral("alíquota ") + impostos[0],
                                      QStringLiteral("valor ") + impostos[0], QStringLiteral("base ") + impostos[1],
                                      QStringLiteral("alíquota ") + impostos[1], QStringLiteral("valor ") + impostos[1],
                                      QStringLiteral("base ") + impostos[2], QStringLiteral("alíquota ") + impostos[2],
                                      QStringLiteral("valor ") + impostos[2], QStringLiteral("base ") + impostos[3],
                                      QStringLiteral("alíquota ") + impostos[3], QStringLiteral("valor ") + impostos[3],
                                      QStringLiteral("base ") + impostos[4], QStringLiteral("alíquota ") + impostos[4],
                                      QStringLiteral("valor ") + impostos[4], QStringLiteral("base ") + impostos[5],
                                      QStringLiteral("alíquota ") + impostos[5], QStringLiteral("valor ") + impostos[5],
                                      QStringLiteral("vencimento"), QStringLiteral("cancelada"), QStringLiteral("observação")});
    // Same order as the names given to fCliente.
    enum { cCliente, cFantasia, cTipo, cInscr, cRazao, cEndereco, cBairro, cEstado, cCodigoEstad, cMunicipio, cCep, cTelefone,
           cRural, cInscricao };
    const TnEfCampos fCliente(*regCliente,
                              {QStringLiteral("cliente"), QStringLiteral("nome fantasia"), QStringLiteral("tipo"),
                               QStringLiteral("inscrição federal"), QStringLiteral("razão social"), QStringLiteral("endereço"),
                               QStringLiteral("bairro"), QStringLiteral("estado"), QStringLiteral("código estadual do município"),
                               QStringLiteral("município"), QStringLiteral("CEP"), QStringLiteral("telefone"),
                               QStringLiteral("produtor rural"), QStringLiteral("inscrição")});
    enum { sServico, sDescricao, sUnidade };
    const TnEfCampos fServico(*regServico, {QStringLiteral("serviço"), QStringLiteral("descrição"), QStringLiteral("unidade")});
    // Same order as the names given to fItem.
    enum { iInscr, iNumero, iSerie, iServico, iQuantidade, iSequencia, iTotal, iAliqIss, iTotalFinal };
    const TnEfCampos fItem(*regItem, {QStringLiteral("inscrição federal"), QStringLiteral("número"), QStringLiteral("série"),
                                      QStringLiteral("serviço"), QStringLiteral("quantidade"), QStringLiteral("sequência"),
                                      QStringLiteral("total"), QStringLiteral("alíquota ISS"), QStringLiteral("total final")});
    const QString sim = QStringLiteral("S"), nao = QStringLiteral("N");

    try {
        // The temporary files live inside the try block: when an exception leaves it, their
        // destructors remove the ".novo" files before the handler runs. The final files are not
        // touched until the four are closed.
        TnEfArquivoTemporario cliente(pasta, kEfArquivoCliente);
        TnEfArquivoTemporario nota(pasta, kEfArquivoNota);
        TnEfArquivoTemporario servico(pasta, kEfArquivoServico);
        std::unique_ptr<TnEfArquivoTemporario> item;
        // Exists exactly when items were asked for; the loop writes to it under the same flag.
        if (FGerarItensNota) item = std::make_unique<TnEfArquivoTemporario>(pasta, kEfArquivoNotaItem);
        // One record's text and bytes, their buffers kept from record to
        // record.
        QString texto;
        QByteArray bytes;
        auto gravar = [&](TnEfArquivoTemporario& arquivo, const TnRegistroFixo& registro, const TnValoresFixos& valores) {
            // truncate(0) empties the text but keeps its memory for the next record; the bytes
            // below are treated likewise.
            texto.truncate(0);
            registro.Escrever(valores, texto);
            bytes.truncate(0);
            formato.Codificar(texto, bytes);
            arquivo.Escrever(bytes);
        };

        QString ultimaSerie;
        int ultimoNumero = 0;
        // Tells the first row from a repeated one, since an empty series with number 0 would
        // otherwise equal the starting values.
        bool temUltima = false;
        // Set once an invoice has been written as a single item, to pass over its other rows.
        bool pularNota = false;
        int contador = 0;
        QStringList negativas;
        // One set of values per file, kept from row to row: every row sets
        // each of its record's fields.
        TnValoresFixos v, c, s, i;
        do {
            // Comes before the skips below, so that rows passed over also move the bar.
            IncProgressoParcial();
            const QString serie = T(ecSERIENS);
            const int numero = I(ecNUMERONS);
            // The rows arrive ordered by series and number, so comparing with the last invoice
            // written is enough to see where a new one starts. The original keys are compared, not
            // the exported ones.
            const bool mesmaNota = temUltima && serie == ultimaSerie && numero == ultimoNumero;
            // In this kind of loop, continue goes to the condition at the end, which fetches the
            // next row.
            if (mesmaNota && pularNota) continue;
            const Decimal contabil = valorContabil(r);
            // A negative amount would carry a minus sign and not fit its field, so the invoice
            // goes to none of the files and is named in a warning at the end.
            if (contabil.sign() < 0) {
                const QString n = QStringLiteral("Série %1 Nota %2").arg(serie).arg(numero);
                // An invoice's rows come together.
                if (negativas.isEmpty() || negativas.constLast() != n) negativas << n;
                continue;
            }
            const QString nfse = T(ecNFSENUMERO).trimmed();
            // The electronic number, when there is one, replaces the invoice's own in the files.
            // Grouping and messages keep the original.
            const int numeroExportado = nfse.isEmpty() ? numero : nServicosFiscais::FormatarNumeroNFSE(nfse);
            const QString serieExportada = PegarSerieExportacao(r);
            // With a standard description set for the office, the invoice goes out as one generic
            // service instead of its items.
            const QString padrao = T(ecDESCRPADRAOSERVICOS).trimmed();
            const QString inscr = T(ecINSCRFEDERAL);
            const QString numeroTexto = QString::number(numeroExportado);
            try {
                // Runs on an invoice's first row. A client with several invoices is therefore
                // written again for each of them.
                if (!mesmaNota) {
                    // The mark belongs to the previous invoice and must not hide the items of this
                    // one.
                    pularNota = false;
                    const QVariant emissao = l.V(ecDATAEMISSAONS);
                    const bool aVista = I(ecVISTAPRAZO) == 1;
                    const QString canceladaNs = T(ecCANCELADANS).trimmed();
                    // For the flag in the file, whatever is neither empty nor "0" counts as
                    // cancelled. Cancelled invoices are still written to the invoice and client
                    // files.
                    const bool cancelada = canceladaNs != QStringLiteral("0") && !canceladaNs.isEmpty();
                    const QString estado = T(ecSIGLAESTADOCLIENTE);
                    v.SetPos(fNota[nInscr], inscr)
                        .SetPos(fNota[nEstado], estado)
                        .SetPos(fNota[nNatureza], aVista ? FNaturezaAVista : FNaturezaAPrazo)
                        .SetPos(fNota[nMunic], T(ecCODIGOMUNICCLIENTE))
                        .SetPos(fNota[nNumero], numeroTexto)
                        .SetPos(fNota[nNumeroFinal], numeroTexto)
                        .SetPos(fNota[nSerie], serieExportada)
                        .SetPos(fNota[nEmissao], emissao.toDate().toString(QStringLiteral("dd/MM/yyyy")))
                        .SetPos(fNota[nContabil], efMontante(contabil, "00000000000.00"));
                    const Decimal valorIss = D(ecVALORISS);
                    // When the ISS value is zero, its rate and base are written as zeros too, even
                    // if the row holds others.
                    const bool temIss = !valorIss.isZero();
                    v.SetPos(fNota[nAliqIss], efMontante(temIss ? D(ecALIQISS) : Decimal(), "00.00"))
                        .SetPos(fNota[nBaseIss], efMontante(temIss ? D(ecBASEISS) : Decimal(), "00000000000.00"))
                        .SetPos(fNota[nValorIss], efMontante(valorIss, "00000000000.00"));
                    // Base, rate and value of each tax, in the columns' order.
                    for (int k = 0; k < 6; ++k) {
                        // Column and field advance together in threes: k = 2 reads from ecBASEINSS
                        // + 6, which is ecBASEPIS, and writes from nImpostos + 6, "base PIS". k =
                        // 5 is the withheld ISS. As with ISS, a zero value also zeroes the base
                        // and rate.
                        const TnEfColuna base = TnEfColuna(ecBASEINSS + 3 * k);
                        const Decimal valor = D(TnEfColuna(base + 2));
                        v.SetPos(fNota[nImpostos + 3 * k], efMontante(valor.isZero() ? Decimal() : D(base), "0000000000.00"))
                            .SetPos(fNota[nImpostos + 3 * k + 1],
                                    efMontante(valor.isZero() ? Decimal() : D(TnEfColuna(base + 1)), "00.0000"))
                            .SetPos(fNota[nImpostos + 3 * k + 2], efMontante(valor, "0000000000.00"));
                    }
                    v.SetPos(fNota[nVencimento],
                             vencimento(l.V(ecVENCIMENTONS), emissao).toString(QStringLiteral("dd/MM/yyyy")))
                        .SetPos(fNota[nCancelada], cancelada ? sim : nao);
                    const QString observ = T(ecOBSERVNOTA);
                    QString observacao = observ;
                    if (escritSC137) {
                        // The first match wins: "@C" for a cancelled invoice, whoever the client
                        // is; then, for a client in the office's own municipality, "@S" with a
                        // positive withheld ISS base and "@P" without; "@F" for a client
                        // elsewhere.
                        QString marca;
                        if (cancelada)
                            marca = QStringLiteral("@C");
                        else if (estado.trimmed() == QStringLiteral("SC") && I(ecCODIGOMUNICCLIENTE) == 137)
                            marca = D(ecBASEISSRETIDO).sign() > 0 ? QStringLiteral("@S") : QStringLiteral("@P");
                        else
                            marca = QStringLiteral("@F");
                        // The field holds 50 characters: 2 for the mark and 48 of the text.
                        observacao = marca + observ.left(48);
                    }
                    v.SetPos(fNota[nObservacao], observacao);
                    gravar(nota, *regNota, v);

                    const bool fisica = I(ecTIPOINSCR) == 1;
                    // A rural producer is written with INSCRPROD as registration, other clients
                    // with INSCRESTAD.
                    const bool rural = T(ecPRODUTRURAL).trimmed() == QStringLiteral("1");
                    c.SetPos(fCliente[cCliente], T(ecCODIGOCLIENTE))
                        .SetPos(fCliente[cFantasia], efPlano(T(ecNOMEFANTASIACLIENTE)))
                        .SetPos(fCliente[cTipo], fisica ? QStringLiteral("F") : QStringLiteral("J"))
                        .SetPos(fCliente[cInscr], inscr)
                        .SetPos(fCliente[cRazao], efPlano(T(ecRAZAOSOCIALCLIENTE)))
                        .SetPos(fCliente[cEndereco], efPlano(T(ecENDERECOCLIENTE)))
                        .SetPos(fCliente[cBairro], efPlano(T(ecBAIRROENDERCLIENTE)))
                        .SetPos(fCliente[cEstado], estado)
                        .SetPos(fCliente[cCodigoEstad], T(ecCODIGOESTAD).trimmed())
                        .SetPos(fCliente[cMunicipio], efPlano(T(ecNOMEMUNIC)))
                        .SetPos(fCliente[cCep], TirarMascaraCEP(T(ecCEPENDERCLIENTE)))
                        .SetPos(fCliente[cTelefone], T(ecDDDFONECLIENTE) + T(ecNUMEROFONECLIENTE))
                        .SetPos(fCliente[cRural], rural ? sim : nao)
                        .SetPos(fCliente[cInscricao], rural ? T(ecINSCRPROD) : T(ecINSCRESTAD));
                    gravar(cliente, *regCliente, c);

                    // Goes with the items: no service record without them, nor for a cancelled
                    // invoice. It is filled from the invoice's first row.
                    if (FGerarItensNota && NotaAtiva(r)) {
                        // Code "0" stands for the generic service, aligned right in 10 characters
                        // as in the item file, so that the two records match. Both branches set
                        // the same three fields, because the values are reused from row to row.
                        if (!padrao.isEmpty())
                            s.SetPos(fServico[sServico], QStringLiteral("0").rightJustified(10, u' '))
                                .SetPos(fServico[sDescricao], efPlano(padrao))
                                .SetPos(fServico[sUnidade], QStringLiteral("UN8"));
                        else
                            s.SetPos(fServico[sServico], T(ecCODIGOSERVICOESCRIT).rightJustified(10, u' '))
                                .SetPos(fServico[sDescricao], efPlano(T(ecDESCRSERVICOESCRIT)))
                                .SetPos(fServico[sUnidade], T(ecUNIDSERVICOESCRIT));
                        gravar(servico, *regServico, s);
                    }
                    // The invoice is noted as current after its records are written, so its
                    // following rows go straight to the items. The counter starts over for its
                    // numbering.
                    temUltima = true;
                    ultimaSerie = serie;
                    ultimoNumero = numero;
                    contador = 0;
                }
                if (FGerarItensNota) {
                    // Numbers the items in the order they are read, which the selection sorts by
                    // SEQSERVNOTAITEM; the stored sequence itself is not written.
                    ++contador;
                    // As one generic item: quantity 1, sequence "001" and the invoice's accounting
                    // amount as total. Otherwise each row gives its own quantity, total and
                    // running number.
                    const bool porNota = !padrao.isEmpty();
                    // The rate depends on the service's ISS flag. A row whose service was not
                    // joined has it null and gets a rate of zero.
                    const bool temIss = T(ecISS).trimmed() == QStringLiteral("1");
                    const Decimal total = porNota ? contabil : D(ecVALORTOTALSERVNOTAITEM);
                    const QString totalTexto = efMontante(total, "00000000000.00");
                    i.SetPos(fItem[iInscr], inscr)
                        .SetPos(fItem[iNumero], numeroTexto)
                        .SetPos(fItem[iSerie], serieExportada)
                        .SetPos(fItem[iServico], (porNota ? QStringLiteral("0") : T(ecCODIGOSERVICOESCRIT)).rightJustified(10, u' '))
                        .SetPos(fItem[iQuantidade], efMontante(porNota ? Decimal(1) : D(ecQTDADESERVNOTAITEM), "000000.00000"))
                        .SetPos(fItem[iSequencia], efMontante(Decimal(porNota ? 1 : contador), "000"))
                        .SetPos(fItem[iTotal], totalTexto)
                        .SetPos(fItem[iAliqIss], efMontante(temIss ? D(ecALIQISS) : Decimal(), "00.00"))
                        .SetPos(fItem[iTotalFinal], totalTexto);
                    gravar(*item, *regItem, i);
                    // The single item stands for the whole invoice, so its remaining rows are
                    // passed over.
                    if (porNota) pularNota = true;
                }
            } catch (const EnLarguraFixa& e) {
                // The layout's error knows the record and field but not the invoice, so it is
                // thrown again with number and series for the outer handler. The texts are put in
                // by one call, so a "%1" inside a message is not taken for a placeholder.
                throw EnException(QStringLiteral("Nota %1 série %2, arquivo %3, campo \"%4\": %5")
                                      .arg(numero).arg(serie, e.Registro(), e.Campo(), e.Message()));
            }
        } while (proximaNota(q));
        // The files are closed before the first one is replaced, so a write that fails at the last
        // moment still leaves the previous set whole.
        cliente.Fechar();
        nota.Fechar();
        servico.Fechar();
        if (item) item->Fechar();
        // All complete: they take the place of the previous files.
        cliente.Substituir();
        nota.Substituir();
        servico.Substituir();
        // Without items this time, a NotaItem.txt from an earlier run is removed, as it would not
        // belong to the invoices just written.
        if (item) item->Substituir();
        else if (QFile::exists(pasta + kEfArquivoNotaItem)) QFile::remove(pasta + kEfArquivoNotaItem);
        avisarSemEndereco();
        for (const QString& n : negativas)
            Msg(ntMsgAviso, QStringLiteral("%1 não exportada: valor contábil negativo.").arg(n));
    } catch (const EnException& e) {
        // The clients without a municipality among the invoices not read.
        while (proximaNota(q)) {
        }
        // The failure is reported through messages and the method returns normally, so the caller
        // receives no exception.
        avisarSemEndereco();
        SetProgressoVisivel(false);
        Msg(ntMsgErro, QStringLiteral("Os arquivos não puderam ser gerados!"));
        Msg(ntMsgErro, QStringLiteral("Mensagem original: ") + e.Message());
        return;
    }
    SetProgressoVisivel(false);
    Msg(ntMsgConfirmacao, QStringLiteral("Arquivos gerados com sucesso!"));
}

// The rows the postings copied.
template QString TTarvoDPExportFinFiscal::PegarSerieExportacao(const QVariantList&) const;
// The bodies of these templates are in this file, so code elsewhere can use them for copied rows
// only because they are instantiated here. Another row type needs its own lines; the versions for
// the query come from their use in exportarArquivo.
template bool TTarvoDPExportFinFiscal::NotaAtiva(const QVariantList&) const;
template Decimal TTarvoDPExportFinFiscal::totalTipo(const QVariantList&, int) const;
template Decimal TTarvoDPExportFinFiscal::valorContabil(const QVariantList&) const;
